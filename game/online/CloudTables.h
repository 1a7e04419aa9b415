#pragma once
// Messages for the cloud table that carries game requests between friends (the table service's
// REST form): the inbox query, the insertion of a request entity and its deletion. The builders
// are pure; the Compose* operations hand the message to the transport hook, and the game attaches
// none, so nothing leaves the process.
//
// The storage account, its table-endpoint domain and the requests table's access token are
// deployment settings ("Pebblequest.ini", section [Services]: TableAccount, TableDomain,
// RequestsToken), empty by default. None of them, nor a URL built from them, is ever logged,
// shown or saved.
#include <functional>
#include <map>
#include <string>

class IniFile;
struct GameRequest;

inline constexpr const char* kCloudTableApiVersion = "2015-12-11";

// Header name -> value, in byte order of the names.
using CloudTableHeaders = std::map<std::string, std::string>;

struct CloudTableMessage {
  std::string Method;  // "GET" (query), "PUT" (insertion of the addressed entity), "DELETE"
  std::string Url;     // holds the token
  CloudTableHeaders Headers;
  std::string Body;    // empty except for an insertion
};

// ---- Settings ----
// vocab::CloudTableAccountName and vocab::CloudTableAccessToken hold the account and the token;
// the domain lives here. A domain written without its leading "." gets one.
std::string& CloudTableDomain();
// Reads the three [Services] keys. A value that would change where the URL points (an account
// or domain with other than letters, digits, "-" and "."; a token with a blank, a control
// character, a non-ASCII byte or "#") is refused with a log line that does not quote it.
void ReadCloudTableSettings(const IniFile& ini);
// The same from "Pebblequest.ini" beside the executable; nothing changes without the file.
void LoadCloudTableSettings();
// Account, domain and token all set.
bool CloudTableConfigured();

// ---- Builders ----
// "https://" account domain "/" table.
std::string TableUrl(const std::string& table);
// TableUrl "(PartitionKey='" pk "',RowKey='" rk "')"; the keys as table literals.
std::string EntityUrl(const std::string& table, const std::string& partitionKey, const std::string& rowKey);
// "()?$filter=" field "%20eq%20'" value "'"; the value as a table literal.
std::string FilterQuery(const std::string& field, const std::string& value);
// A table literal in a URL: "'" doubled, then percent-encoded. Plain ids pass unchanged.
std::string EncodeTableLiteral(const std::string& value);
// "?" token when the URL has no "?" yet, else "&" token.
std::string AppendToken(const std::string& token, const std::string& url);
// x-ms-version, Accept, Accept-Charset and Content-Type (earlier values replaced).
void SetCommonHeaders(CloudTableHeaders& headers);
// The text between the quotes of a JSON string.
std::string EscapeJsonString(const std::string& value);

CloudTableMessage BuildInboxQuery(const std::string& localId);
CloudTableMessage BuildInsertRequest(const std::string& key, const std::string& from, const std::string& to,
                                     const std::string& data);
CloudTableMessage BuildDeleteRequest(const std::string& key);

// ---- Composing ----
// Receives every composed message; none by default (the message is dropped with a log line
// that names only the operation). Tests attach a recorder.
using CloudTableTransport = std::function<void(const CloudTableMessage&)>;
void SetCloudTableTransport(CloudTableTransport transport);

// The local player's inbox (to the local id, or "OfflinePlayerId").
void ComposeInboxQuery();
// Key MakeRequestKey(from, to).
void ComposeInsertRequest(const std::string& from, const std::string& to, const std::string& data);
void ComposeDeleteRequest(const GameRequest& request);

// A completion that ignores its text (handed to the notification back end's registration).
void IgnoreText(const std::string& text);

// Settings, transport and the "not configured" note back to their start-up state.
void ResetCloudTables();

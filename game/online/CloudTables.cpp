/*
 * Builds the REST messages for the requests table and hands them to an optional transport hook.
 * Account, domain and token come from the [Services] section of the ini file beside the
 * executable. Each builder joins them into an https address, appends the token as query text, sets
 * the shared headers and, for an insertion, writes a JSON body. The Compose* operations build a
 * message and pass it to Dispatch, which drops it unless all three settings are present and a
 * transport is attached. The transport, the domain and the one-time missing-settings note are
 * file-level state that ResetCloudTables clears.
 */
#include "game/online/CloudTables.h"

#include <cstdio>

#include "Engine/Text/StringUtils.h"
#include "Platform/Folders.h"
#include "Platform/IniFile.h"
#include "Platform/Log.h"
#include "game/core/vocab/Vocabulary.h"
#include "game/online/GameRequests.h"
#include "game/online/Players.h"

namespace {

// Empty until SetCloudTableTransport is called; while it is empty, Dispatch logs and drops every
// configured message.
CloudTableTransport transport;
// Set on the first unconfigured dispatch, so the missing-settings line is logged once per reset
// rather than once per message.
bool notConfiguredNoted = false;

// Only ASCII letters, digits, '-' and '.' pass. An empty string also passes, so an unset key is
// stored as empty rather than refused.
bool IsHostText(const std::string& s) {
  for (unsigned char c : s) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

// A query string that stays one: no blanks, control characters or fragment mark.
bool IsQueryText(const std::string& s) {
  // Fails on any byte at or below the blank (every control character and the blank itself), on DEL
  // and above, and on '#'. An empty token passes.
  for (unsigned char c : s)
    if (c <= ' ' || c >= 0x7f || c == '#') return false;
  return true;
}

// The configuration check comes before the transport, so a recorder never receives a message whose
// address lacks the account, domain or token. The drop line names only the method and the
// operation, never the address that carries the token.
void Dispatch(const char* operation, CloudTableMessage message) {
  if (!CloudTableConfigured()) {
    if (!notConfiguredNoted) {
      notConfiguredNoted = true;
      LogDebug("CloudTables: TableAccount, TableDomain or RequestsToken missing in the [Services] section of "
               "Pebblequest.ini; no table request is composed\n");
    }
    return;
  }
  if (transport) {
    transport(message);
    return;
  }
  LogDebug("CloudTables: %s %s dropped (no transport)\n", message.Method.c_str(), operation);
}

}  // namespace

// ---- Settings ----

std::string& CloudTableDomain() {
  static std::string domain;
  return domain;
}

void ReadCloudTableSettings(const IniFile& ini) {
  const std::string account = ini.GetString("Services", "TableAccount");
  std::string domain = ini.GetString("Services", "TableDomain");
  const std::string token = ini.GetString("Services", "RequestsToken");
  // The dot is added before the check, so a domain given as "a.b" is stored as ".a.b" and TableUrl
  // can put it straight after the account.
  if (!domain.empty() && domain[0] != '.') domain = "." + domain;

  // Each value is checked and stored on its own; a refused value leaves whatever that store held
  // before.
  if (IsHostText(account))
    vocab::CloudTableAccountName() = account;
  else
    LogDebug("CloudTables: TableAccount in Pebblequest.ini is not an account name; ignored\n");
  if (IsHostText(domain))
    CloudTableDomain() = domain;
  else
    LogDebug("CloudTables: TableDomain in Pebblequest.ini is not a domain; ignored\n");
  if (IsQueryText(token))
    vocab::CloudTableAccessToken() = token;
  else
    LogDebug("CloudTables: RequestsToken in Pebblequest.ini is not a query string; ignored\n");
}

void LoadCloudTableSettings() {
  const std::string folder = GetExecutableFolder();
  IniFile ini;
  // Without an executable folder or a loadable file nothing is read, and all three stores keep
  // their current values.
  if (!folder.empty() && ini.Load(folder + "Pebblequest.ini")) ReadCloudTableSettings(ini);
}

// CloudTableDomain is empty at start-up and after a reset, so clearing it alone makes this false.
bool CloudTableConfigured() {
  return !vocab::CloudTableAccountName().empty() && !CloudTableDomain().empty() &&
         !vocab::CloudTableAccessToken().empty();
}

// ---- Builders ----

std::string TableUrl(const std::string& table) {
  return "https://" + vocab::CloudTableAccountName() + CloudTableDomain() + "/" + table;
}

// Quotes are doubled before percent-encoding, so a value holding a quote cannot end the literal
// early: O'Neil becomes O''Neil before it reaches UrlEncode.
std::string EncodeTableLiteral(const std::string& value) {
  std::string doubled;
  doubled.reserve(value.size());
  for (char c : value) {
    doubled.push_back(c);
    if (c == '\'') doubled.push_back('\'');
  }
  return UrlEncode(doubled);
}

// An empty row key still produces RowKey='', so the address names a single entity. The insert and
// delete builders use it that way.
std::string EntityUrl(const std::string& table, const std::string& partitionKey, const std::string& rowKey) {
  return TableUrl(table) + "(PartitionKey='" + EncodeTableLiteral(partitionKey) + "',RowKey='" +
         EncodeTableLiteral(rowKey) + "')";
}

std::string FilterQuery(const std::string& field, const std::string& value) {
  // Only the value is encoded; the field name goes in as given, and the only shown caller passes
  // "To".
  return "()?$filter=" + field + vocab::kCloudQueryEquals + "'" + EncodeTableLiteral(value) + "'";
}

std::string AppendToken(const std::string& token, const std::string& url) {
  // The choice depends only on whether the address already holds a '?'. A filter address already
  // has one, so the token follows '&'; an entity address has none and the token follows '?'.
  return url + (url.find('?') == std::string::npos ? "?" : "&") + token;
}

void SetCommonHeaders(CloudTableHeaders& headers) {
  headers["x-ms-version"] = kCloudTableApiVersion;
  headers["Accept"] = "application/json;odata=nometadata";
  headers["Accept-Charset"] = "UTF-8";
  headers["Content-Type"] = "application/json";
}

std::string EscapeJsonString(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (unsigned char c : value) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7f) {
          char buffer[8];
          std::snprintf(buffer, sizeof(buffer), "\\u%04x", c);
          out += buffer;
        } else {
          out.push_back((char)c);
        }
    }
  }
  return out;
}

CloudTableMessage BuildInboxQuery(const std::string& localId) {
  CloudTableMessage m;
  m.Method = "GET";
  // The token goes last, after $select. The filter part already brought the '?', so the token is
  // joined with '&'.
  m.Url = AppendToken(vocab::CloudTableAccessToken(), TableUrl(vocab::kRequestTableName) + FilterQuery("To", localId) +
                                                          "&$select=PartitionKey,From,To,Data");
  SetCommonHeaders(m.Headers);
  return m;
}

CloudTableMessage BuildInsertRequest(const std::string& key, const std::string& from, const std::string& to,
                                     const std::string& data) {
  CloudTableMessage m;
  m.Method = "PUT";
  // A PUT to the entity whose partition key is the request key and whose row key is empty.
  m.Url = AppendToken(vocab::CloudTableAccessToken(), EntityUrl(vocab::kRequestTableName, key, ""));
  SetCommonHeaders(m.Headers);
  m.Body = "{ \"From\":\"" + EscapeJsonString(from) + "\", \"To\":\"" + EscapeJsonString(to) + "\", \"Data\":\"" +
           EscapeJsonString(data) + "\" }";
  return m;
}

CloudTableMessage BuildDeleteRequest(const std::string& key) {
  CloudTableMessage m;
  m.Method = "DELETE";
  m.Url = AppendToken(vocab::CloudTableAccessToken(), EntityUrl(vocab::kRequestTableName, key, ""));
  SetCommonHeaders(m.Headers);
  // With "*" the entity is deleted whatever its current version, so no ETag from an earlier read
  // is needed.
  m.Headers["If-Match"] = "*";
  return m;
}

// ---- Composing ----

void SetCloudTableTransport(CloudTableTransport t) { transport = std::move(t); }

void ComposeInboxQuery() { Dispatch("inbox query", BuildInboxQuery(GetLocalPlayerId())); }

void ComposeInsertRequest(const std::string& from, const std::string& to, const std::string& data) {
  // The partition key comes from the sender and receiver ids through MakeRequestKey, so it is not
  // passed in.
  Dispatch("request insertion", BuildInsertRequest(MakeRequestKey(from, to), from, to, data));
}

void ComposeDeleteRequest(const GameRequest& request) {
  Dispatch("request deletion", BuildDeleteRequest(request.Key));
}

void IgnoreText(const std::string&) {}

// The account and token stores are left as they are. Because the domain is cleared,
// CloudTableConfigured is false again until the settings are read anew.
void ResetCloudTables() {
  CloudTableDomain().clear();
  transport = nullptr;
  notConfiguredNoted = false;
}

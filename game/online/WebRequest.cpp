#include "game/online/WebRequest.h"

#include "Platform/Log.h"

// No transport exists: the address is named in the log so the dropped request can be seen.
void SendWebRequest(const std::string& url, const std::string&, const std::string&) {
  LogDebug("SendWebRequest: dropped %s\n", url.c_str());
}

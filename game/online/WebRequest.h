#pragma once
// The one entry for web requests (the cross promotion's configuration request is the only caller).
#include <string>

// Nothing is sent and no answer follows; the log names the dropped address.
void SendWebRequest(const std::string& url, const std::string& arg1, const std::string& arg2);

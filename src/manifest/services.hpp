#pragma once

#include <array>
#include <string_view>

// The addresses of the hosted services and the host lists built from them.
// This is the one place they are written down: the navigation policy, the
// windows, panes and menu items, the page scripts' host gates and the
// permission table all read from here, so a service moving host is a
// one-line change.
namespace tavlin::services {

inline constexpr std::string_view BUNDLE_IDENTIFIER = "app.tavlin.desktop";
// The global through which pages reach the shell's invoke function.
inline constexpr std::string_view PAGE_API_GLOBAL = "__TAVLIN_SHELL__";
// The transport named in the bridge registration log line, and the word
// there when pages have none.
inline constexpr std::string_view IPC_TRANSPORT = "userMessage";
inline constexpr std::string_view IPC_NONE = "none";

// Addresses that windows, panes and menu items open.
inline constexpr std::string_view TEAMS_HOST = "teams.microsoft.com";
inline constexpr std::string_view TEAMS_CLOUD_HOST = "teams.cloud.microsoft";
inline constexpr std::string_view TEAMS_URL = "https://teams.microsoft.com/";
inline constexpr std::string_view COPILOT_URL = "https://m365.cloud.microsoft/";
inline constexpr std::string_view SLACK_CLIENT_URL = "https://app.slack.com/client";
inline constexpr std::string_view SLACK_DOMAIN = "slack.com";
inline constexpr std::string_view MUSE_URL = "https://claude.ai/";

// Host lists of the navigation policy.
inline constexpr std::array<std::string_view, 12> IN_APP_SUFFIXES = {
    "microsoft.com",  "microsoftonline.com", "microsoft365.com", "office.com",
    "office.net",     "sharepoint.com",      "live.com",         "skype.com",
    "cloud.microsoft", "safelinks.protection.outlook.com", "msauth.net", "msftauth.net",
};
inline constexpr std::string_view SAFELINKS_HOST = "safelinks.protection.outlook.com";
inline constexpr std::array<std::string_view, 1> MUSE_SUFFIXES = {"claude.ai"};
inline constexpr std::array<std::string_view, 4> SLACK_SUFFIXES = {
    "slack.com", "slack-edge.com", "slack-imgs.com", "slack-files.com",
};
inline constexpr std::string_view SLACK_CLIENT_HOST = "app.slack.com";
inline constexpr std::array<std::string_view, 4> SIGNIN_EXACT_HOSTS = {
    "login.microsoftonline.com", "login.live.com", "accounts.google.com", "appleid.apple.com",
};
inline constexpr std::array<std::string_view, 5> SIGNIN_SUFFIXES = {
    "okta.com", "onelogin.com", "hcaptcha.com", "facebook.com", "challenges.cloudflare.com",
};

// Microsoft's own web, Office, SharePoint, Live and content-delivery hosts:
// images from them are the page's own, which the Teams reactions dump does
// not list as outside resources.
inline constexpr std::array<std::string_view, 6> MICROSOFT_OWN_SUFFIXES = {
    "microsoft.com", "office.com", "office.net", "sharepoint.com", "live.com", "msecnd.net",
};

// Page patterns of the permission table, in grant order.
inline constexpr std::array<std::string_view, 11> PERMISSION_PAGE_PATTERNS = {
    "https://teams.microsoft.com/*", "https://*.microsoft.com/*",   "https://*.cloud.microsoft/*",
    "https://*.microsoftonline.com/*", "https://*.office.com/*",   "https://*.office.net/*",
    "https://*.microsoft365.com/*",  "https://*.sharepoint.com/*", "https://*.live.com/*",
    "https://*.slack.com/*",         "https://slack.com/*",
};

// Hosts whose https pages may use the camera and microphone.
inline constexpr std::array<std::string_view, 9> MEDIA_PERMISSION_SUFFIXES = {
    "microsoft.com", "cloud.microsoft", "microsoftonline.com", "office.com", "office.net",
    "microsoft365.com", "sharepoint.com", "live.com", "slack.com",
};

}  // namespace tavlin::services

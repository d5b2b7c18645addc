#pragma once

// Built-in ids, keys and addresses of the game, kept in one place. They are handed to the shell as
// they are and are never logged. Per-build values can be replaced with -D definitions.

#ifndef FROSTBUD_STORE_PAGE_URL
#define FROSTBUD_STORE_PAGE_URL "https://play.google.com/store/apps/details?id=zk.frostbud"
#endif
#ifndef FROSTBUD_MAKER_APPS_URL
#define FROSTBUD_MAKER_APPS_URL "https://play.google.com/store/apps/developer?id=Frostbud"
#endif
#ifndef FROSTBUD_CONTEST_MAIL_ADDRESS
#define FROSTBUD_CONTEST_MAIL_ADDRESS "contest@frostbud.example"
#endif
#ifndef FROSTBUD_STORE_SEARCH_URL
#define FROSTBUD_STORE_SEARCH_URL "https://play.google.com/store/search?q=Frostbud"
#endif
#ifndef FROSTBUD_SOCIAL_PAGE_URL
#define FROSTBUD_SOCIAL_PAGE_URL "https://www.facebook.com/FrostbudGame"
#endif
#ifndef FROSTBUD_SUPPORT_ADDRESS
#define FROSTBUD_SUPPORT_ADDRESS "support@frostbud.app"
#endif

namespace settings {

/// The more-games service key (actions 19, 21, 25).
inline constexpr const char* MORE_GAMES_SERVICE_KEY = "H8KQ3NRVPZ5JCL";
/// The advertisement network's application id, for the interstitial and the banner (actions 12, 41).
inline constexpr const char* AD_NETWORK_APP_ID = "7d3f0b9e61c28af";
/// The social network's application id (action 8).
inline constexpr const char* SOCIAL_APP_ID = "730295146038817";
/// The application's store page, offered by the rating prompt.
inline constexpr const char* STORE_PAGE_URL = FROSTBUD_STORE_PAGE_URL;
/// The maker's list of apps in the store (more-games dialog, e-mail text).
inline constexpr const char* MAKER_APPS_URL = FROSTBUD_MAKER_APPS_URL;
/// Where the album's photo contest entries are mailed.
inline constexpr const char* CONTEST_MAIL_ADDRESS = FROSTBUD_CONTEST_MAIL_ADDRESS;
/// A store search for the maker's games (the home screen's more-games button).
inline constexpr const char* STORE_SEARCH_URL = FROSTBUD_STORE_SEARCH_URL;
/// The maker's social-network page (the information panel's "like us").
inline constexpr const char* SOCIAL_PAGE_URL = FROSTBUD_SOCIAL_PAGE_URL;
/// Where the information panel's feedback mail goes.
inline constexpr const char* SUPPORT_ADDRESS = FROSTBUD_SUPPORT_ADDRESS;

}  // namespace settings

#pragma once
#include <curl/curl.h>

namespace tv {

// The parts of libcurl the program uses. The library is opened on the first request rather than
// linked: it and the libraries it pulls in add tens of milliseconds to every start, and most
// sessions make no request through it.
struct CurlLibrary {
  decltype(&curl_easy_init) easy_init;
  decltype(&curl_easy_setopt) easy_setopt;
  decltype(&curl_easy_perform) easy_perform;
  decltype(&curl_easy_getinfo) easy_getinfo;
  decltype(&curl_easy_header) easy_header;
  decltype(&curl_easy_cleanup) easy_cleanup;
  decltype(&curl_easy_strerror) easy_strerror;
  decltype(&curl_slist_append) slist_append;
  decltype(&curl_slist_free_all) slist_free_all;
};

// libcurl, opened and initialised once; null when it cannot be loaded.
const CurlLibrary* curl_library();

}  // namespace tv

/*
 * Loads libcurl at run time and fills a table of pointers to its functions. The first call of
 * curl_library runs open_curl, and later calls return the same answer, so a failed load is not
 * tried again. The handle is left open because the pointers in the table lead into the library.
 */
#include "support/curl_library.hpp"

#include <dlfcn.h>

#include <cstdio>
#include <mutex>

namespace tv {
namespace {

// F is deduced from the pointer to fill, whose type comes from curl's own header, so the cast
// follows the declared signature.
template <class F>
bool bind(void* handle, const char* name, F& fn) {
  fn = reinterpret_cast<F>(dlsym(handle, name));
  return fn != nullptr;
}

const CurlLibrary* open_curl() {
  void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "Cannot load libcurl: %s\n", dlerror());
    return nullptr;
  }
  static CurlLibrary lib;
  decltype(&curl_global_init) global_init = nullptr;
  const bool bound = bind(handle, "curl_global_init", global_init) && bind(handle, "curl_easy_init", lib.easy_init) &&
                     bind(handle, "curl_easy_setopt", lib.easy_setopt) &&
                     bind(handle, "curl_easy_perform", lib.easy_perform) &&
                     bind(handle, "curl_easy_getinfo", lib.easy_getinfo) &&
                     bind(handle, "curl_easy_header", lib.easy_header) &&
                     bind(handle, "curl_easy_cleanup", lib.easy_cleanup) &&
                     bind(handle, "curl_easy_strerror", lib.easy_strerror) &&
                     bind(handle, "curl_slist_append", lib.slist_append) &&
                     bind(handle, "curl_slist_free_all", lib.slist_free_all);
  // The test of bound comes first so that global_init is not called through a null pointer.
  if (!bound || global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
    std::fprintf(stderr, "Cannot use libcurl: %s\n", bound ? "its set-up failed" : "a function is missing");
    return nullptr;
  }
  return &lib;
}

}  // namespace

const CurlLibrary* curl_library() {
  static std::once_flag once;
  static const CurlLibrary* lib = nullptr;
  // Threads that arrive during the first call wait here until lib is set, so reading it afterwards
  // needs no lock.
  std::call_once(once, [] { lib = open_curl(); });
  return lib;
}

}  // namespace tv

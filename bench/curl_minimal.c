/* The smallest libcurl client: one GET, the body to standard output, TLS verified with
 * libcurl's defaults. The baseline for bench-request. Usage: bench-curl-minimal <url> */
#include <curl/curl.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: bench-curl-minimal <url>\n");
    return 2;
  }
  CURL* h = curl_easy_init();
  if (h == NULL) return 1;
  curl_easy_setopt(h, CURLOPT_URL, argv[1]);
  curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
  CURLcode rc = curl_easy_perform(h);
  if (rc != CURLE_OK) fprintf(stderr, "%s\n", curl_easy_strerror(rc));
  curl_easy_cleanup(h);
  return rc == CURLE_OK ? 0 : 1;
}

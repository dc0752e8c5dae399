#include "dupcheck/index_address.h"

#include <algorithm>

namespace dupcheck {

namespace {

constexpr std::string_view kSchemes[] = {"postgresql://", "postgres://"};
constexpr std::string_view kHidden = "***";

struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// PercentDecoded: %XX escapes as their bytes; a stray % stays as it is.
std::string PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    out += text[i];
  }
  return out;
}

// PasswordSpans: where the URI's passwords lie, read as libpq reads it: the user part runs to the
// first '@' that comes before any '/', and its password follows its first ':'; the parameters
// follow the next '?', separated by '&', and "password" may be among their (decoded) names.
std::vector<Span> PasswordSpans(std::string_view uri) {
  std::vector<Span> spans;
  std::size_t start = std::string_view::npos;
  for (std::string_view scheme : kSchemes) {
    if (uri.starts_with(scheme)) start = scheme.size();
  }
  if (start == std::string_view::npos) return spans;
  std::size_t after_user = start;
  const std::size_t stop = uri.find_first_of("@/", start);
  if (stop != std::string_view::npos && uri[stop] == '@') {
    const std::size_t colon = uri.find(':', start);
    if (colon < stop) spans.push_back({colon + 1, stop});
    after_user = stop + 1;
  }
  const std::size_t query = uri.find('?', after_user);
  if (query == std::string_view::npos) return spans;
  for (std::size_t p = query + 1; p <= uri.size();) {
    std::size_t amp = uri.find('&', p);
    if (amp == std::string_view::npos) amp = uri.size();
    const std::string_view parameter = uri.substr(p, amp - p);
    const std::size_t equals = parameter.find('=');
    if (equals != std::string_view::npos &&
        PercentDecoded(parameter.substr(0, equals)) == "password") {
      spans.push_back({p + equals + 1, amp});
    }
    p = amp + 1;
  }
  return spans;
}

}  // namespace

bool IsServerUri(std::string_view text) {
  return std::any_of(std::begin(kSchemes), std::end(kSchemes),
                     [&](std::string_view scheme) { return text.starts_with(scheme); });
}

std::string WithoutPassword(std::string_view uri) {
  std::string out(uri);
  std::vector<Span> spans = PasswordSpans(uri);
  // From the end, so that the earlier spans keep their places.
  for (auto span = spans.rbegin(); span != spans.rend(); ++span) {
    if (span->end > span->begin) out.replace(span->begin, span->end - span->begin, kHidden);
  }
  return out;
}

std::string WithoutSecrets(std::string_view text, std::string_view uri) {
  std::vector<std::string> secrets;
  for (const Span& span : PasswordSpans(uri)) {
    const std::string_view written = uri.substr(span.begin, span.end - span.begin);
    for (std::string secret : {std::string(written), PercentDecoded(written)}) {
      if (!secret.empty()) secrets.push_back(std::move(secret));
    }
  }
  // Longest first: a password that holds another is hidden whole.
  std::sort(secrets.begin(), secrets.end(),
            [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  std::string out(text);
  for (const std::string& secret : secrets) {
    for (std::size_t at = out.find(secret); at != std::string::npos;
         at = out.find(secret, at + kHidden.size())) {
      out.replace(at, secret.size(), kHidden);
    }
  }
  return out;
}

std::string Shown(const IndexAddress& address) {
  return address.on_server() ? WithoutPassword(address.server_uri) : address.file.string();
}

}  // namespace dupcheck

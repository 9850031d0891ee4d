/*
 * Runs a small HTTPS server on the loopback address for tests, with a certificate made in memory.
 * A background thread accepts one connection at a time, reads one request, records it and answers
 * from the route table, or with 404 if the target has no route. Tests add routes and read the
 * recorded requests from their own thread, so a mutex guards both.
 */
#include "https_test_server.hpp"

#include <utility>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>
#include <thread>

// The TLS parts of Asio are compiled only here; the rest comes from tv_net.
#include <boost/asio/ssl/impl/src.hpp>

namespace tv::test {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using asio::ip::tcp;

namespace {

// The deleter is a lambda type without state, so the free function is part of the type and none
// has to be passed in.
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, decltype([](T* p) { Free(p); })>;

// The pointer refers to the BIO's own buffer, which has no terminator, so the text is copied by
// length before the BIO is freed.
std::string bio_text(BIO* bio) {
  char* data = nullptr;
  long len = BIO_get_mem_data(bio, &data);
  return std::string(data, static_cast<std::size_t>(len));
}

}  // namespace

// The certificate is self-signed: subject and issuer are the same, and its own key signs it. It is
// valid from an hour ago until a day from now.
TestCertificate make_test_certificate() {
  Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_EC_gen("P-256"));
  Owned<X509, X509_free> cert(X509_new());
  if (!key || !cert) throw std::runtime_error("cannot make a test key");
  // Versions count from zero, so 2 means X.509 v3, which the extension below requires.
  X509_set_version(cert.get(), 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
  X509_gmtime_adj(X509_getm_notAfter(cert.get()), 86400);
  X509_set_pubkey(cert.get(), key.get());
  X509_NAME* name = X509_get_subject_name(cert.get());
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(cert.get(), name);
  X509V3_CTX ctx;
  X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
  Owned<X509_EXTENSION, X509_EXTENSION_free> san(
      X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1"));
  // This adds a copy, so `san` still owns its extension. Signing comes last because the signature
  // covers everything set before it.
  X509_add_ext(cert.get(), san.get(), -1);
  if (!X509_sign(cert.get(), key.get(), EVP_sha256())) throw std::runtime_error("cannot sign the test certificate");

  Owned<BIO, BIO_free_all> cert_bio(BIO_new(BIO_s_mem())), key_bio(BIO_new(BIO_s_mem()));
  PEM_write_bio_X509(cert_bio.get(), cert.get());
  PEM_write_bio_PrivateKey(key_bio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr);
  return {bio_text(cert_bio.get()), bio_text(key_bio.get())};
}

struct HttpsTestServer::Impl {
  asio::io_context io;
  asio::ssl::context tls{asio::ssl::context::tls_server};
  tcp::acceptor acceptor{io};
  std::atomic<bool> stopping{false};
  std::thread thread;
  mutable std::mutex mu;
  std::map<std::string, Response> routes;
  std::vector<Request> seen;

  void serve_one(tcp::socket socket) {
    beast::ssl_stream<tcp::socket> stream(std::move(socket), tls);
    beast::error_code ec;
    stream.handshake(asio::ssl::stream_base::server, ec);
    if (ec) return;  // e.g. a client that refused our certificate
    beast::flat_buffer buffer;
    http::request<http::string_body> req;
    http::read(stream, buffer, req, ec);
    if (ec) return;
    Response answer{404, "not found"};
    {
      // The lock covers only recording and lookup. The answer is copied out, so a slow client does
      // not hold up route() or requests().
      std::lock_guard lock(mu);
      seen.push_back({std::string(req.target()), std::string(req[http::field::accept]),
                      std::string(req[http::field::user_agent])});
      if (auto it = routes.find(std::string(req.target())); it != routes.end()) answer = it->second;
    }
    http::response<http::string_body> res{static_cast<http::status>(answer.status), req.version()};
    res.keep_alive(false);
    // A 204 response must have no body, so it also gets no Content-Length.
    if (answer.status != 204) {
      res.body() = answer.body;
      res.prepare_payload();
    }
    http::write(stream, res, ec);
    stream.shutdown(ec);
  }
};

HttpsTestServer::HttpsTestServer(const TestCertificate& cert) : impl_(std::make_unique<Impl>()) {
  impl_->tls.use_certificate_chain(asio::buffer(cert.cert_pem));
  impl_->tls.use_private_key(asio::buffer(cert.key_pem), asio::ssl::context::pem);
  // Port 0 lets the system pick a free port. Listening starts before the thread does, so url()
  // works and clients can connect as soon as the constructor returns.
  tcp::endpoint local(asio::ip::make_address("127.0.0.1"), 0);
  impl_->acceptor.open(local.protocol());
  impl_->acceptor.bind(local);
  impl_->acceptor.listen();
  // The raw pointer stays valid because the destructor joins the thread before impl_ is released.
  impl_->thread = std::thread([impl = impl_.get()] {
    while (!impl->stopping) {
      tcp::socket socket(impl->io);
      beast::error_code ec;
      impl->acceptor.accept(socket, ec);
      if (ec || impl->stopping) continue;
      impl->serve_one(std::move(socket));
    }
  });
}

HttpsTestServer::~HttpsTestServer() {
  // The flag must be set before the connection is made, so that the thread sees it when accept
  // returns and leaves its loop.
  impl_->stopping = true;
  // Wake the blocking accept with one last connection.
  beast::error_code ec;
  tcp::socket poke(impl_->io);
  poke.connect(impl_->acceptor.local_endpoint(), ec);
  impl_->thread.join();
}

void HttpsTestServer::route(const std::string& target, Response response) {
  std::lock_guard lock(impl_->mu);
  impl_->routes[target] = std::move(response);
}

std::string HttpsTestServer::url(std::string_view path) const {
  return "https://127.0.0.1:" + std::to_string(impl_->acceptor.local_endpoint().port()) + std::string(path);
}

std::vector<HttpsTestServer::Request> HttpsTestServer::requests() const {
  std::lock_guard lock(impl_->mu);
  return impl_->seen;
}

}  // namespace tv::test

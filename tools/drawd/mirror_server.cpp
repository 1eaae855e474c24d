/*
 * Serves the mirror over HTTP with Boost.Beast on a single-threaded io_context. Impl accepts on
 * the loopback listener and hands each socket to a Session, which reads one request head, answers
 * it through Answer, and reads the next head while keep-alive holds. A session stays alive through
 * the shared_from_this copies its pending handlers capture, and it is destroyed once none holds
 * it. Expiry times on the tcp_stream bound both reading a head and writing an answer.
 */
#include "mirror_server.h"

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>
#include <optional>
#include <string>
#include <utility>

#include "mirror_routes.h"

namespace drawd {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

// A request head arrives whole within this or the connection ends: idle
// connections and ones fed a byte at a time alike.
constexpr auto kHeadTime = std::chrono::seconds(5);
// A client that does not take its answer within this is dropped.
constexpr auto kWriteTime = std::chrono::seconds(10);
// The mirror's requests are a line and a few headers.
constexpr std::uint32_t kHeadLimit = 16 * 1024;
// After a failed accept (no descriptor left), the pause before the next.
constexpr auto kAcceptPause = std::chrono::milliseconds(100);

using Response = http::response<http::string_body>;

// Used for refusals; keep_alive(false) makes Send close the connection once the answer is written.
Response Plain(unsigned version, http::status status, std::string body) {
  Response response{status, version};
  response.set(http::field::content_type, "text/plain; charset=utf-8");
  response.body() = std::move(body);
  response.prepare_payload();
  response.keep_alive(false);
  return response;
}

// One client connection, one request at a time.
class Session : public std::enable_shared_from_this<Session> {
 public:
  // sources_ refers to the server's vector without copying it, so the Impl must outlive every
  // session.
  Session(tcp::socket socket, const std::vector<MirrorSource*>& sources)
      : stream_(std::move(socket)), sources_(sources) {}

  void ReadHead() {
    // A fresh parser for each request, since one request_parser reads one message.
    parser_.emplace();
    parser_->header_limit(kHeadLimit);
    // The body is never read; its announced size only decides the refusal.
    // (boost::none would fail every length: Boost 1.74 compares against it.)
    parser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    // The expiry covers the whole head, however slowly its bytes arrive.
    stream_.expires_after(kHeadTime);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnHead(error); });
  }

 private:
  void OnHead(beast::error_code error) {
    // The client closed the connection cleanly between requests.
    if (error == http::error::end_of_stream) return Close();
    // A head the parser refuses: malformed, or longer than kHeadLimit.
    if (error.category() == http::make_error_code(http::error::bad_target).category()) {
      return Send(Plain(11, http::status::bad_request, "bad request\n"));
    }
    if (error) return Close();  // timed out, reset
    const auto& request = parser_->get();
    // A body announced by its header gets 413 and, through Plain's keep_alive(false), a closed
    // connection, so the body is never read.
    if (parser_->chunked() || parser_->content_length().value_or(0) > 0) {
      return Send(Plain(request.version(), http::status::payload_too_large,
                        "request bodies are not accepted\n"));
    }
    Send(Reply(request));
  }

  Response Reply(const http::request<http::empty_body>& request) {
    // Starts as 404 with the client's keep-alive, which is what methods other than GET and HEAD
    // receive, with a zero length.
    Response response{http::status::not_found, request.version()};
    response.keep_alive(request.keep_alive());
    const bool head = request.method() == http::verb::head;
    if (request.method() != http::verb::get && !head) {
      response.content_length(0);
      return response;
    }
    MirrorReply reply;
    try {
      // An exception while building a page becomes 500 instead of ending the session.
      reply = Answer(sources_, std::string_view(request.target().data(), request.target().size()));
    } catch (const std::exception&) {
      reply = {500, "text/plain", "internal error\n"};
    }
    response.result(static_cast<unsigned>(reply.status));
    if (!reply.contentType.empty()) response.set(http::field::content_type, reply.contentType);
    // Set from the body even for HEAD, so HEAD reports the length GET would send but sends no
    // body.
    response.content_length(reply.body.size());
    if (!head) response.body() = std::move(reply.body);
    return response;
  }

  void Send(Response response) {
    // Kept in the session because async_write needs the response alive until it completes.
    response_ = std::move(response);
    stream_.expires_after(kWriteTime);
    http::async_write(stream_, *response_,
                      [self = shared_from_this()](beast::error_code error, std::size_t) {
                        // On keep-alive the next head is read into the same buffer_, so bytes
                        // received beyond the last head are not lost.
                        if (error || !self->response_->keep_alive()) return self->Close();
                        self->response_.reset();
                        self->ReadHead();
                      });
  }

  void Close() {
    beast::error_code ignored;
    // Errors are ignored: the socket may already be reset.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.socket().close(ignored);
  }

  beast::tcp_stream stream_;
  const std::vector<MirrorSource*>& sources_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> parser_;
  std::optional<Response> response_;
};

}  // namespace

struct MirrorServer::Impl {
  explicit Impl(std::vector<MirrorSource*> s) : sources(std::move(s)) {}

  void Accept() {
    acceptor.async_accept([this](beast::error_code error, tcp::socket socket) {
      // operation_aborted means the acceptor was closed or the context stopped, so accepting ends.
      if (error == asio::error::operation_aborted) return;
      if (!error) {
        // Each connection gets its own session, then the next accept is queued at once.
        std::make_shared<Session>(std::move(socket), sources)->ReadHead();
        return Accept();
      }
      // Other errors retry after kAcceptPause instead of looping at once on the same error.
      pause.expires_after(kAcceptPause);
      pause.async_wait([this](beast::error_code waited) {
        if (!waited) Accept();
      });
    });
  }

  std::vector<MirrorSource*> sources;
  // The concurrency hint of 1 matches the single thread running the context.
  asio::io_context context{1};
  tcp::acceptor acceptor{context};
  asio::steady_timer pause{context};
};

MirrorServer::MirrorServer(MirrorSource& source) : MirrorServer(std::vector{&source}) {}

MirrorServer::MirrorServer(std::vector<MirrorSource*> sources)
    : impl_(std::make_unique<Impl>(std::move(sources))) {}

// Joins only when Start made a thread; after Run the thread is not joinable.
MirrorServer::~MirrorServer() {
  Stop();
  if (serving_.joinable()) serving_.join();
}

base::Result<int> MirrorServer::Listen(int port) {
  beast::error_code error;
  // The port is cast to unsigned short; main keeps it within 0..65535.
  const tcp::endpoint endpoint(asio::ip::address_v4::loopback(), static_cast<unsigned short>(port));
  tcp::acceptor& acceptor = impl_->acceptor;
  acceptor.open(endpoint.protocol(), error);
  // reuse_address lets a restarted server bind while old connections on the port linger.
  if (!error) acceptor.set_option(asio::socket_base::reuse_address(true), error);
  if (!error) acceptor.bind(endpoint, error);
  // Each step runs only if the previous one succeeded, so the first failure is the one reported.
  if (!error) acceptor.listen(asio::socket_base::max_listen_connections, error);
  if (error)
    return base::Error{"cannot listen on 127.0.0.1:" + std::to_string(port) + ": " +
                       error.message()};
  // Queues the first accept; Listen must come before Run or Start, or run finds no work and
  // returns.
  impl_->Accept();
  // The bound port, which for 0 is the one the system chose.
  return static_cast<int>(acceptor.local_endpoint().port());
}

void MirrorServer::Run() { impl_->context.run(); }

void MirrorServer::Start() {
  // The thread runs until Stop; the destructor joins it.
  serving_ = std::thread([this] { Run(); });
}

// Makes run return; handlers not yet run are dropped with their sessions.
void MirrorServer::Stop() { impl_->context.stop(); }

}  // namespace drawd

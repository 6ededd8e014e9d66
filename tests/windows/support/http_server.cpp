/*
 * Runs an HTTP server on a background thread that answers one connection at a time. The
 * constructor binds a loopback socket, and Serve accepts, reads and answers each client in turn
 * until the listening socket is closed. Answer appends each request's first line to m_lines under
 * m_mutex, and RequestLines, Targets and CountOf copy from there on the test's thread. If any
 * setup step fails, m_listen stays kNoSocket, no thread starts and listening() is false.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "support/http_server.h"

#include <algorithm>

namespace testing_support {

HttpServer::HttpServer() {
    WSADATA wsa;
    m_wsa = ::WSAStartup(MAKEWORD(2, 2), &wsa) == 0;
    if (!m_wsa) return;
    const SOCKET s = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = ::htonl(INADDR_LOOPBACK);
    // Port 0 lets the system choose; getsockname below reads the chosen port back into addr.
    addr.sin_port = 0;
    int len = sizeof(addr);
    if (::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || ::listen(s, 16) != 0 ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::closesocket(s);
        return;
    }
    m_listen = s;
    m_port = ::ntohs(addr.sin_port);
    m_thread = std::thread([this] { Serve(); });
}

HttpServer::~HttpServer() {
    if (m_listen != INVALID_SOCKET) {
        // Closing the socket ends the blocked accept.
        ::closesocket(m_listen.exchange(INVALID_SOCKET));
    }
    if (m_thread.joinable()) m_thread.join();
    if (m_wsa) ::WSACleanup();
}

std::wstring HttpServer::Url(const std::wstring& pathAndQuery) const {
    return L"http://127.0.0.1:" + std::to_wstring(m_port) + pathAndQuery;
}

void HttpServer::Serve() {
    for (;;) {
        SOCKET listener = m_listen;
        if (listener == INVALID_SOCKET) return;
        SOCKET client = ::accept(listener, nullptr, nullptr);
        if (client == INVALID_SOCKET) return;
        // A connection that never sends a request must not hold the server (and its teardown) up.
        const DWORD timeoutMs = 3000;
        ::setsockopt(
            client, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof(timeoutMs));
        Answer(client);
        ::closesocket(client);
    }
}

void HttpServer::Answer(Socket client) {
    std::string request;
    char buf[2048];
    // Reads until the blank line that ends the headers, the peer closes, the receive times out, or
    // 64 KiB arrive; a request body is not read.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        const int got = ::recv(client, buf, sizeof(buf), 0);
        if (got <= 0) break;
        request.append(buf, static_cast<std::size_t>(got));
    }
    const std::size_t eol = request.find("\r\n");
    // No line end, or an empty first line, records nothing and sends no answer.
    if (eol == std::string::npos || eol == 0) return;
    {
        std::lock_guard lock(m_mutex);
        m_lines.push_back(request.substr(0, eol));
    }
    static const char kBody[] = "<html><body>ok</body></html>";
    // no-store keeps the browser from answering a repeat from its cache, so CountOf sees every
    // request; Content-Length leaves out the string's terminating zero.
    const std::string response = "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nCache-Control: no-store\r\n"
                                 "Connection: close\r\nContent-Length: " +
                                 std::to_string(sizeof(kBody) - 1) + "\r\n\r\n" + kBody;
    ::send(client, response.data(), static_cast<int>(response.size()), 0);
    ::shutdown(client, SD_SEND);
}

std::vector<std::string> HttpServer::RequestLines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

std::vector<std::string> HttpServer::Targets() const {
    std::vector<std::string> targets;
    for (const std::string& line : RequestLines()) {
        const std::size_t a = line.find(' ');
        const std::size_t b = line.rfind(' ');
        // For "GET /a?b HTTP/1.1", a is 3 and b is 8, giving "/a?b"; a line with fewer than two
        // spaces is kept whole.
        targets.push_back(a != std::string::npos && b > a ? line.substr(a + 1, b - a - 1) : line);
    }
    return targets;
}

std::size_t HttpServer::CountOf(const std::string& target) const {
    const std::vector<std::string> t = Targets();
    return static_cast<std::size_t>(std::count(t.begin(), t.end(), target));
}

} // namespace testing_support

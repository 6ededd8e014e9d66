// A loopback HTTP server for tests: answers every request with a small HTML page
// and records each request line, so a test can see what reached the network.
#pragma once

#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testing_support {

class HttpServer {
public:
    // Listens on 127.0.0.1 on a port the system picks.
    HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;
    ~HttpServer();

    bool listening() const { return m_listen != kNoSocket; }
    unsigned short port() const { return m_port; }
    // "http://127.0.0.1:<port><pathAndQuery>"
    std::wstring Url(const std::wstring& pathAndQuery) const;

    // Request targets ("/path?query") in the order they arrived.
    std::vector<std::string> Targets() const;
    // Full request lines ("GET /path HTTP/1.1").
    std::vector<std::string> RequestLines() const;
    std::size_t CountOf(const std::string& target) const;

private:
    void Serve();
    // A socket handle; kept as an integer so that this header needs no winsock header.
    using Socket = UINT_PTR;
    static constexpr Socket kNoSocket = ~Socket{0};

    void Answer(Socket client);

    std::atomic<Socket> m_listen{kNoSocket};
    unsigned short m_port = 0;
    bool m_wsa = false;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
    std::thread m_thread;
};

} // namespace testing_support

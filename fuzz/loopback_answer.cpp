#include "loopback_answer.h"

#include <memory>
#include <mutex>

#include "support/loopback.h"

namespace glimmet::fuzz {

namespace {

// The server keeps every request it read, so a fresh one takes over now and then.
constexpr int RequestsPerServer = 1000;

std::mutex ReplyLock;
std::string Reply;
std::unique_ptr<test::LoopbackServer> Server;
int Served = 0;

std::string CurrentReply(const std::string&) {
    std::lock_guard lock(ReplyLock);
    return Reply;
}

} // namespace

std::string AnswerWith(const std::string& reply) {
    {
        std::lock_guard lock(ReplyLock);
        Reply = reply;
    }
    if (!Server || ++Served % RequestsPerServer == 0) {
        Server.reset();
        Server = std::make_unique<test::LoopbackServer>(CurrentReply);
    }
    return Server->host();
}

} // namespace glimmet::fuzz

// The HTTP response reader and the reply-body rule: a server answering with any bytes is read without
// harm, the response holds no CR or NUL, the body rule and the login reply take it apart, and URL
// encoding of the same bytes decodes back to them.
#include <string>

#include "fuzz_support.h"
#include "loopback_answer.h"
#include "online/http_client.h"
#include "online/score_protocol.h"
#include "support/online.h"

using namespace glimmet;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartHeadless();
    test::ResetOnlineState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes = fuzz::InputText(data, size);
    Thttp http;
    if (http.Open(fuzz::AnswerWith(bytes), 0) == 0) fuzz::Fail("the loopback server does not answer");
    const std::string response = http.Get("tallix/login.php?week=291&input=00");
    http.Close();
    if (response.find_first_of(std::string("\r\0", 2)) != std::string::npos)
        fuzz::Fail("a response holds CR or NUL");
    if (ReadLoginReply(ReplyBody(response)) && (MotdCount < 0 || MotdCount > 19))
        fuzz::Fail("the message of the day overflows its lines");
    if (Thttp::UrlDecode(Thttp::UrlEncode(bytes)) != bytes) fuzz::Fail("URL encoding does not decode back");
    Thttp::UrlDecode(bytes);
    return 0;
}

// The online table reader: a table file of any bytes, served as a plain-text reply, is read without
// harm into at most 30 rows, all kept apart from local records, and the local best is offered at most
// once.
#include <string>

#include "fuzz_support.h"
#include "loopback_answer.h"
#include "online/score_protocol.h"
#include "scores/hiscore_tables.h"
#include "support/online.h"

using namespace glimmet;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartHeadless();
    test::ResetOnlineState();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ScoreServerHost = fuzz::AnswerWith(test::Reply(fuzz::InputText(data, size)));
    OnlineList.clear();
    UploadCount = 0;
    TopLocal = test::ScoreRecord(5000, 1000);
    DownloadTable();
    if (OnlineList.size() > 30) fuzz::Fail("more than 30 rows were read");
    for (const Scores& row : OnlineList)
        if (row.GameMode >= 0) fuzz::Fail("a downloaded row reads as a local record");
    if (UploadCount > 1) fuzz::Fail("the local best was offered more than once");
    return 0;
}

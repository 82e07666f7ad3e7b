// Runs every browser test and tells the page how it went (window.qmTestsDone(exitCode)).
#include "WebTestSupport.h"

#include "platform/backends/web/JsInterop.h"

#include <gtest/gtest.h>

#include <string>

// clang-format off
EM_JS(char*, qm_test_page_global, (const char* name), {
    var v = window[UTF8ToString(name)];
    var s = (v === undefined || v === null) ? "" : String(v);
    var n = lengthBytesUTF8(s) + 1;
    var p = _qm_web_alloc(n);
    stringToUTF8(s, p, n);
    return p;
});
// clang-format on

// clang-format off
EM_JS(void, qm_test_done, (int code), {
    if (typeof window.qmTestsDone === "function") window.qmTestsDone(code);
});
// clang-format on

std::string webtest::pageGlobal(const char* name) {
    return platform::backends::web::takeJsString(qm_test_page_global(name));
}

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const std::string filter = webtest::pageGlobal("QM_TEST_FILTER");
    if (!filter.empty()) testing::GTEST_FLAG(filter) = filter;
    const int code = RUN_ALL_TESTS();
    qm_test_done(code);
    return code;
}

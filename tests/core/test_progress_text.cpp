/*
 * Pins the wording and rounding of the progress helpers by comparing tables of counts and elapsed
 * seconds with exact strings, and checks that a long file name is shortened in the middle.
 */
#include <gtest/gtest.h>

#include "core/support/progress_text.h"

using namespace tarrowind;

TEST(ProgressText, EtaAndLabel) {
    struct Case {
        int done, total;
        double elapsed;
        const char* eta;
    } cases[] = {
        {0, 10, 5, "ETA …"},
        {3, 10, 0, "ETA …"},
        {1, 43, 1, "ETA 42s"},
        {5, 10, 59.6 * 5 / 5, "ETA 60s"},  // 59.6 s remaining rounds to 60
        {1, 3, 0.25, "ETA 0s"},            // 0.5 s rounds to even
        {1, 4, 0.5, "ETA 2s"},             // 1.5 s rounds to even
        {1, 186, 1, "ETA 3m 05s"},
        {10, 10, 3, "ETA 0s"},
        {10, 86, 759.0 / 76, "ETA 1m 15s"},  // 75.9 s: minutes and seconds truncate
    };
    // The expected values follow elapsed / done * (total - done): 1 of 186 after 1 s leaves 185 s,
    // so 3m 05s.
    for (const auto& c : cases)
        EXPECT_EQ(eta_text(c.done, c.total, c.elapsed), QString::fromUtf8(c.eta)) << c.done << "/" << c.total;
    EXPECT_EQ(progress_label(1, 43, 1), QString::fromUtf8("1/43  •  ETA 42s"));
    EXPECT_EQ(progress_percent(1, 3), 33);
    EXPECT_EQ(progress_percent(0, 0), 0);
}

TEST(ProgressText, ShortensLongNames) {
    EXPECT_EQ(shorten_file_name("usa-A01_T1_Cunningham.png"), "usa-A01_T1_Cunningham.png");  // 25 characters
    const QString long_name = "germany-G89_Leopard1_something_long.png";
    const QString shown = shorten_file_name(long_name);
    // 11 leading characters, the ellipsis and 14 trailing ones, so the extension stays visible.
    EXPECT_EQ(shown.size(), 26);
    EXPECT_EQ(shown, "germany-G89" + QString::fromUtf8("…") + "thing_long.png");
}

// The page's URL parameters: the desktop options' forms accepted, a bad value
// refused with its one line and nothing taken from it, later parameters winning,
// and names the program does not know left alone.
#include <gtest/gtest.h>

#include <vector>

#include "platform/host/web/page_options.h"

namespace tw = tanrok::host::web;

// Runs a table of parameter lists through parse_page_options and compares the result, the error
// text and the options field by field. Each row starts from a fresh PageOptions, so an accepted
// row that leaves a field alone expects its default: 800 by 600, scale 0, and an empty random.
// Refused rows expect the full message with the offending value quoted, and the defaults still in
// place.
TEST(PageOptions, TheDesktopsFormsAndItsRefusals) {
    struct Case {
        const char* name;
        std::vector<tw::UrlParameter> parameters;
        bool ok;
        // Compared for accepted rows alone; the zeros in refused rows are fillers. A scale of 0 is
        // what both no scale parameter and the word fit leave behind.
        int width, height, scale;
        const char* random;
        const char* error;
    };
    const Case cases[] = {
        {"none", {}, true, 800, 600, 0, "", ""},
        {"all three", {{"random", "count"}, {"screen", "640x480"}, {"scale", "2"}}, true, 640, 480, 2, "count", ""},
        {"a list", {{"random", "list:1,2,4294967295"}}, true, 800, 600, 0, "list:1,2,4294967295", ""},
        {"fit", {{"scale", "3"}, {"scale", "fit"}}, true, 800, 600, 0, "", ""},
        {"the later wins", {{"random", "zero"}, {"random", "count"}}, true, 800, 600, 0, "count", ""},
        {"unknown names stay the page's", {{"utm_source", "x"}, {"Random", "bad"}}, true, 800, 600, 0, "", ""},
        {"a list with a word", {{"random", "list:1,x"}}, false, 0, 0, 0, "",
         "random needs zero, count or list:V,V,... with 32-bit values, not 'list:1,x'"},
        {"a value too large", {{"random", "list:4294967296"}}, false, 0, 0, 0, "",
         "random needs zero, count or list:V,V,... with 32-bit values, not 'list:4294967296'"},
        {"no random at all", {{"random", ""}}, false, 0, 0, 0, "",
         "random needs zero, count or list:V,V,... with 32-bit values, not ''"},
        {"a screen of one number", {{"screen", "640"}}, false, 0, 0, 0, "",
         "screen needs WxH, two whole numbers above 0 such as 800x600, not '640'"},
        {"a screen too large", {{"screen", "16385x600"}}, false, 0, 0, 0, "",
         "screen needs WxH, two whole numbers above 0 such as 800x600, not '16385x600'"},
        {"scale 0", {{"scale", "0"}}, false, 0, 0, 0, "", "scale needs fit or a whole number from 1 to 16, not '0'"},
        {"scale 17", {{"scale", "17"}}, false, 0, 0, 0, "", "scale needs fit or a whole number from 1 to 16, not '17'"},
        {"scale with a sign", {{"scale", "+2"}}, false, 0, 0, 0, "", "scale needs fit or a whole number from 1 to 16, not '+2'"},
        {"scale with a tail", {{"scale", "2x"}}, false, 0, 0, 0, "", "scale needs fit or a whole number from 1 to 16, not '2x'"},
        {"a good value before a bad one", {{"screen", "640x480"}, {"scale", "big"}}, false, 0, 0, 0, "",
         "scale needs fit or a whole number from 1 to 16, not 'big'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that no row sees what an earlier one set.
        tw::PageOptions options;
        std::string error;
        EXPECT_EQ(tw::parse_page_options(c.parameters, options, error), c.ok);
        // Checked for accepted rows too, so success must also leave the message empty.
        EXPECT_EQ(error, c.error);
        if (c.ok) {
            EXPECT_EQ(options.screen.width, c.width);
            EXPECT_EQ(options.screen.height, c.height);
            EXPECT_EQ(options.scale, c.scale);
            EXPECT_EQ(options.random, c.random);
        } else {
            // Nothing of a refused list is taken.
            EXPECT_EQ(options.screen.width, 800);
            // The row with screen 640x480 before scale big matters most here: the screen was good,
            // yet its width must still read 800 after the refusal.
            EXPECT_EQ(options.scale, 0);
            EXPECT_EQ(options.random, "");
        }
    }
}

// libFuzzer target: the save browser's reading of a search answer, with and without the
// score column. Whatever the bytes, the reading stays in bounds and its limits hold.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "online/browser_answer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (bool votes : {false, true}) {
        SearchAnswer answer;
        const int count = parse_search_answer(data, size, votes, answer);
        if (count < 0 || count > BROWSER_RESULTS + 1) std::abort();
        if (answer.results.size() > static_cast<size_t>(BROWSER_RESULTS)) std::abort();
        if (answer.tags.size() > static_cast<size_t>(BROWSER_TAGS)) std::abort();
        for (const SearchResult& r : answer.results)
            for (char c : r.name)
                if (static_cast<unsigned char>(c) < 0x20) std::abort();
    }
    return 0;
}

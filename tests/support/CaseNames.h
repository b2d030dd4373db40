#pragma once

#include <initializer_list>
#include <string>
#include <utility>

// A parameterised test case's name made of its input: the runs of letters and digits of a
// description, each begun with a capital ("plain: order field" -> "PlainOrderField"); other
// characters become words through the table given, the rest are dropped.
inline std::string CaseName(const std::string& text,
                            std::initializer_list<std::pair<char, const char*>> spelled = {}) {
    std::string name;
    bool wordStart = true;
    for (char ch : text) {
        const unsigned char u = static_cast<unsigned char>(ch);
        if ((u >= '0' && u <= '9') || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z')) {
            name += wordStart && u >= 'a' && u <= 'z' ? char(u - 'a' + 'A') : ch;
            wordStart = false;
            continue;
        }
        wordStart = true;
        for (const auto& [c, word] : spelled)
            if (c == ch)
                name += word;
    }
    return name.empty() ? std::string("Empty") : name;
}

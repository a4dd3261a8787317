// What a press on a row of a report page asks its task to do.
#pragma once

#include <QString>

#include <variant>

namespace corvale {

struct ReportAction {
    struct OpenPage {
        QString title;
        QString path;
        bool operator==(const OpenPage &) const = default;
    };
    struct PostRemoval {
        QString formAction;
        QString share; // the share's identifying text
        bool operator==(const PostRemoval &) const = default;
    };
    struct Nothing {
        bool operator==(const Nothing &) const = default;
    };
    std::variant<OpenPage, PostRemoval, Nothing> value = Nothing{};
    bool operator==(const ReportAction &) const = default;
};

} // namespace corvale

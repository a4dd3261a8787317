// The outcome of reading one player document: the record, or the reason it could not be read.
// (The client has its own ClientResult<T> for ClientError; it wraps a DocumentError into its error.)
#pragma once

#include <QString>

#include <utility>
#include <variant>

namespace bluos {

// Why a document could not be read; `message` is the text shown to the user and the log.
struct DocumentError {
    QString message;

    bool operator==(const DocumentError &) const = default;
};

// Either a whole record or a DocumentError; never a partly read record. Same shape as the
// client's ClientResult<T>.
template <typename T>
class [[nodiscard]] DocumentResult {
public:
    DocumentResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    DocumentResult(DocumentError error) : m_state(std::in_place_index<1>, std::move(error)) {}

    bool ok() const { return m_state.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only valid when ok().
    T &value() & { return std::get<0>(m_state); }
    const T &value() const & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }

    // Only valid when !ok().
    const DocumentError &error() const { return std::get<1>(m_state); }

private:
    std::variant<T, DocumentError> m_state;
};

} // namespace bluos

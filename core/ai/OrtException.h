#pragma once

#include <QString>

#include <exception>
#include <string>

namespace ornik::ort {

// A failure reported by ONNX Runtime (or by the binding in its place): the runtime's error code, kept for
// messages and tests only (codes differ between releases), and its message text.
class Exception : public std::exception
{
public:
    static constexpr int kFail = 1;

    Exception(int code, std::string message)
        : code_(code)
        , message_(std::move(message))
    {
    }

    int code() const noexcept { return code_; }
    const char* what() const noexcept override { return message_.c_str(); }
    QString message() const { return QString::fromStdString(message_); }

private:
    int code_;
    std::string message_;
};

} // namespace ornik::ort

// Reading to the end on Windows: a named pipe reports no size (its size
// query fails), so it is read until its writer closes it, against the limit.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <thread>

#include "text/document_file.h"
#include "text/read_to_end_win32.h"
#include "text/unique_handle_win32.h"

namespace wendle {
namespace {

// Serves bytes once on a new named pipe; the reader opens it by name.
class PipeServer {
public:
    explicit PipeServer(std::string bytes) : bytes_(std::move(bytes)) {
        name_ = u"\\\\.\\pipe\\wendle-read-test-" + ToUtf16(std::to_string(GetCurrentProcessId())) + u"-" +
                ToUtf16(std::to_string(++serial_));
        pipe_ = CreateNamedPipeW(reinterpret_cast<const wchar_t*>(name_.c_str()), PIPE_ACCESS_OUTBOUND,
                                 PIPE_TYPE_BYTE | PIPE_WAIT, 1, 65536, 65536, 0, nullptr);
        writer_ = std::thread([this] {
            if (pipe_ == INVALID_HANDLE_VALUE) return;
            ConnectNamedPipe(pipe_, nullptr);
            std::size_t done = 0;
            while (done < bytes_.size()) {
                DWORD written = 0;
                const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes_.size() - done, 65536));
                if (!WriteFile(pipe_, bytes_.data() + done, chunk, &written, nullptr) || written == 0) break;
                done += written;
            }
            FlushFileBuffers(pipe_);
            CloseHandle(pipe_);
        });
    }
    ~PipeServer() { writer_.join(); }
    const std::u16string& Name() const { return name_; }
    bool Ready() const { return pipe_ != INVALID_HANDLE_VALUE; }

private:
    static std::u16string ToUtf16(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }
    static inline int serial_ = 0;
    std::string bytes_;
    std::u16string name_;
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    std::thread writer_;
};

TEST(ReadToEndWin32, PipeIsReadUntilItsWriterCloses) {
    std::string bytes(200 * 1000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>('a' + i % 26);
    PipeServer server(bytes);
    ASSERT_TRUE(server.Ready());
    EXPECT_EQ(ReadDocumentFile(server.Name()), bytes);
}

TEST(ReadToEndWin32, StopsOneByteBeyondTheLimit) {
    const std::string bytes(100 * 1000, 'x');
    for (const std::size_t limit : {bytes.size() + 1, bytes.size(), std::size_t{1000}}) {
        PipeServer server(bytes);
        ASSERT_TRUE(server.Ready());
        const UniqueFile pipe(CreateFileW(reinterpret_cast<const wchar_t*>(server.Name().c_str()), GENERIC_READ, 0,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(pipe);  // closed before the server: a writer left with bytes then stops
        EXPECT_EQ(ReadHandleToEnd(pipe.get(), limit).size(), std::min(bytes.size(), limit + 1)) << limit;
    }
}

}  // namespace
}  // namespace wendle

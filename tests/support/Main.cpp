#include "support/Sandbox.h"

#include <gmock/gmock.h>
#include <opencv2/core/utility.hpp>

namespace {

class SandboxResetter : public testing::EmptyTestEventListener {
public:
    explicit SandboxResetter(const test::Sandbox& sandbox) : sandbox_(sandbox) {}
    void OnTestStart(const testing::TestInfo&) override { sandbox_.Reset(); }

private:
    const test::Sandbox& sandbox_;
};

} // namespace

/// Loading OpenCV's image codecs inverts a lock order inside GDAL. Nothing of ours is ever suppressed.
extern "C" const char* __tsan_default_suppressions() // NOLINT(bugprone-reserved-identifier)
{
    return "deadlock:libgdal.so\n";
}

int main(int argc, char** argv)
{
    testing::InitGoogleMock(&argc, argv);
    // Test processes already fill the cores, and the thread sanitizer cannot see into OpenCV's thread pool.
    cv::setNumThreads(0);

    const test::Sandbox sandbox;
    testing::UnitTest::GetInstance()->listeners().Append(new SandboxResetter(sandbox));
    return RUN_ALL_TESTS();
}

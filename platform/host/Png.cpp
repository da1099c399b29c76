// platform/host/Png.cpp: PNG reading and writing with libpng, and the screenshot writer threads.
#include "platform/host/Png.h"

#include <algorithm>
#include <condition_variable>
#include <csetjmp>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include <png.h>
#include <zlib.h>

namespace host {
namespace {

// the rows as R G B (A) bytes, in a buffer each thread keeps (its pages are not taken anew for every
// screenshot)
const std::vector<uint8_t>& Rows(const uint32_t* pixels, int width, int height, int stride, bool alpha) {
    static thread_local std::vector<uint8_t> rows;
    rows.resize(size_t(width) * height * (alpha ? 4 : 3));
    uint8_t* out = rows.data();
    for (int y = 0; y < height; ++y) {
        const uint32_t* in = pixels + size_t(y) * stride;
        for (int x = 0; x < width; ++x) {
            uint32_t c = in[x];
            *out++ = uint8_t(c);
            *out++ = uint8_t(c >> 8);
            *out++ = uint8_t(c >> 16);
            if (alpha)
                *out++ = uint8_t(c >> 24);
        }
    }
    return rows;
}

void OnPngError(png_structp png, png_const_charp message) {
    std::fprintf(stderr, "host: PNG: %s\n", message);
    png_longjmp(png, 1);
}

// Fast and still lossless: the level that deflates quickest, run lengths over the difference from
// the row above, which is what screen pictures of flat areas and gradients pack well.
bool WriteRows(const std::string& path, const std::vector<uint8_t>& rows, int width, int height, bool alpha) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "host: cannot write %s: cannot open the file\n", path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    volatile bool ok = false;
    if (png && info && !setjmp(png_jmpbuf(png))) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8,
                     alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_set_compression_level(png, 1);
        png_set_compression_strategy(png, Z_RLE);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
        png_write_info(png, info);
        const size_t rowBytes = size_t(width) * (alpha ? 4 : 3);
        for (int y = 0; y < height; ++y)
            png_write_row(png, const_cast<png_bytep>(rows.data() + rowBytes * size_t(y)));
        png_write_end(png, info);
        ok = true;
    }
    png_destroy_write_struct(png ? &png : nullptr, info ? &info : nullptr);
    if (std::fclose(file) != 0)
        ok = false;
    if (!ok) {
        std::fprintf(stderr, "host: cannot write %s\n", path.c_str());
        std::remove(path.c_str());
    }
    return ok;
}

}  // namespace

bool WritePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride,
              bool alpha) {
    return WriteRows(path, Rows(pixels, width, height, stride, alpha), width, height, alpha);
}

namespace {

struct Job {
    std::string path;
    std::vector<uint32_t> pixels;
    int width = 0, height = 0;
    bool done = false, ok = false;
};

// Pictures are written by a few threads, so that a screenshot of every field costs the run little
// more than a copy of the frame; the jobs stay in the order handed over until collected.
class Writer {
public:
    ~Writer() {
        {
            std::unique_lock<std::mutex> lk(mutex_);
            stop_ = true;
        }
        work_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    // a buffer for a picture's pixels, one a writer is done with when there is one
    std::vector<uint32_t> Spare() {
        std::lock_guard<std::mutex> lk(mutex_);
        if (spare_.empty())
            return {};
        std::vector<uint32_t> pixels = std::move(spare_.back());
        spare_.pop_back();
        return pixels;
    }

    void Add(std::unique_ptr<Job> job) {
        std::unique_lock<std::mutex> lk(mutex_);
        if (threads_.empty()) {
            unsigned cores = std::max(2u, std::thread::hardware_concurrency());
            for (unsigned i = 0; i < std::min(8u, cores / 2); ++i)
                threads_.emplace_back([this] { Run(); });
        }
        // a run that makes pictures faster than they are written waits for the writers here
        changed_.wait(lk, [&] { return busy_ + waiting_.size() < 2 * threads_.size(); });
        jobs_.push_back(std::move(job));
        waiting_.push_back(jobs_.back().get());
        work_.notify_one();
    }

    std::vector<std::string> Collect() {
        std::unique_lock<std::mutex> lk(mutex_);
        std::vector<std::string> paths;
        while (!jobs_.empty() && jobs_.front()->done) {
            if (jobs_.front()->ok)
                paths.push_back(jobs_.front()->path);
            jobs_.pop_front();
        }
        return paths;
    }

    void Finish() {
        std::unique_lock<std::mutex> lk(mutex_);
        changed_.wait(lk, [&] { return busy_ == 0 && waiting_.empty(); });
    }

private:
    void Run() {
        std::unique_lock<std::mutex> lk(mutex_);
        for (;;) {
            work_.wait(lk, [&] { return stop_ || !waiting_.empty(); });
            if (waiting_.empty())
                return;
            Job* job = waiting_.front();
            waiting_.pop_front();
            ++busy_;
            lk.unlock();
            bool ok = WritePng(job->path, job->pixels.data(), job->width, job->height, job->width, false);
            lk.lock();
            if (spare_.size() < threads_.size() * 2)
                spare_.push_back(std::move(job->pixels));
            job->pixels = std::vector<uint32_t>();
            job->ok = ok;
            job->done = true;
            --busy_;
            changed_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, changed_;
    std::deque<std::unique_ptr<Job>> jobs_;  // every job not yet collected, in order
    std::deque<Job*> waiting_;               // the jobs no writer has taken yet
    std::vector<std::vector<uint32_t>> spare_;
    size_t busy_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

Writer& TheWriter() {
    static Writer writer;
    return writer;
}

}  // namespace

void WritePngLater(const std::string& path, const uint32_t* pixels, int width, int height, int stride) {
    auto job = std::make_unique<Job>();
    job->path = path;
    job->pixels = TheWriter().Spare();
    job->pixels.resize(size_t(width) * height);
    for (int y = 0; y < height; ++y)
        std::copy_n(pixels + size_t(y) * stride, width, job->pixels.data() + size_t(y) * width);
    job->width = width;
    job->height = height;
    TheWriter().Add(std::move(job));
}

std::vector<std::string> WrittenPngs() {
    return TheWriter().Collect();
}

void FinishPngWrites() {
    TheWriter().Finish();
}

bool ReadPng(const std::string& path, std::vector<uint32_t>* pixels, int* width, int* height) {
    FinishPngWrites();
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    pixels->assign(size_t(image.width) * image.height, 0);
    if (!png_image_finish_read(&image, nullptr, pixels->data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // the bytes were read as R G B A, which is the pixel layout on a little-endian host
    *width = int(image.width);
    *height = int(image.height);
    return true;
}

}  // namespace host

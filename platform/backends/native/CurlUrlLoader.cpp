/*
 * Loads addresses in the background and hands the results back on the thread that calls pump().
 * load() records the callbacks in waiting_ and queues a job; a single worker thread resolves the
 * address, reads files itself and runs network transfers through one curl multi handle. Parts and
 * results come back through Shared, whose mutex guards the queues and counters, and pump() matches
 * them to waiting_ by id. Callbacks are never touched by the worker. The destructor stops and
 * joins the worker before it releases the multi handle.
 */
#include "platform/backends/native/CurlUrlLoader.h"

#include "platform/host/AppStorage.h"
#include "platform/host/Files.h"
#include "platform/host/Log.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <vector>

namespace platform::backends::native {

namespace fs = std::filesystem;
using host::LoadError;
using host::UrlResponse;

namespace {

constexpr const char* kTag = "loader";

void initCurlOnce() {
    // curl's global setup must happen before any other curl call and is shared by every loader in
    // the process, hence the process-wide flag.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

// For logs: the address without its query and fragment (those may carry tokens).
std::string forLog(std::string_view url) {
    const auto cut = url.find_first_of("?#");
    return std::string(url.substr(0, cut));
}

// Turns %XX into bytes and leaves malformed sequences as they are: "a%20b" becomes "a b", while
// "50%" and "%zz" pass unchanged.
std::string percentDecode(std::string_view in) {
    std::string out;
    out.reserve(in.size());
    auto hexValue = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '%' && i + 2 < in.size()) {
            const int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(char(hi * 16 + lo));
                // Skips the two digits; the loop's own increment skips the percent sign.
                i += 2;
                continue;
            }
        }
        out.push_back(in[i]);
    }
    return out;
}

// "scheme:" at the start, RFC 3986 style (two letters at least, so "C:" is not one).
bool hasScheme(std::string_view url) {
    std::size_t i = 0;
    while (i < url.size()) {
        const char c = url[i];
        const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool other = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
        // Digits and "+-." count only after the first character. A slash ends the scan, so
        // "images/a:b.png" is a path and not a scheme.
        if (alpha || (i > 0 && other)) {
            ++i;
            continue;
        }
        break;
    }
    return i >= 2 && i < url.size() && url[i] == ':';
}

// Returns a view into the argument, which must outlive the result.
std::string_view withoutQuery(std::string_view path) {
    return path.substr(0, path.find_first_of("?#"));
}

} // namespace

// Decides where an address leads without doing any I/O on the file it names. The order matters:
// hasScheme() refuses whatever scheme is left, so the supported ones have to be tested before it,
// and what remains is a plain path. On an error, kind keeps its default and error and errorText
// say why.
ResolvedAddress resolveAddress(const std::string& url, const CurlUrlLoaderOptions& options) {
    ResolvedAddress out;
    if (url.empty()) {
        out.error = LoadError::Io;
        out.errorText = "empty address";
        return out;
    }
    if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://")) {
        out.kind = ResolvedAddress::Kind::Network;
        return out;
    }
    if (auto stored = host::AppStorage::pathOfUrl(url)) {
        if (options.appStorageRoot.empty()) {
            out.error = LoadError::Security;
            out.errorText = "no application storage";
            return out;
        }
        // confine() gives no path when the address would lead out of the storage folder, and the
        // load then fails as a security error.
        auto path = host::files::confine(options.appStorageRoot, withoutQuery(*stored));
        if (!path) {
            out.error = LoadError::Security;
            out.errorText = "path leaves the application storage";
            return out;
        }
        out.kind = ResolvedAddress::Kind::File;
        out.file = *path;
        return out;
    }
    if (startsWithNoCase(url, "file://")) {
        std::string_view rest = std::string_view(url).substr(7);
        if (startsWithNoCase(rest, "localhost/")) rest.remove_prefix(9);
        if (rest.empty() || rest.front() != '/') {
            out.error = LoadError::Io;
            out.errorText = "file address without an absolute path";
            return out;
        }
        out.kind = ResolvedAddress::Kind::File;
        // The query is cut before decoding, so an encoded question mark stays part of the name:
        // "/a%3Fb?v=1" gives "/a?b".
        out.file = fs::path(percentDecode(withoutQuery(rest))).lexically_normal();
        return out;
    }
    if (hasScheme(url)) {
        out.error = LoadError::Io;
        out.errorText = "unsupported address scheme";
        return out;
    }
    // Plain paths are not percent-decoded; "a%20b.png" names a file with those very characters.
    const fs::path path{std::string(withoutQuery(url))};
    out.kind = ResolvedAddress::Kind::File;
    out.file = (path.is_absolute() ? path : options.baseFolder / path).lexically_normal();
    return out;
}

// ---------------------------------------------------------------------------------------------
// The state shared by the frame thread and the worker.

struct CurlUrlLoader::Shared {
    struct Job {
        std::uint64_t id = 0;
        host::UrlRequest request; // without its onData, which stays on the frame thread
        std::shared_ptr<host::LoadHandle::State> state;
        bool streaming = false; // the body goes out in parts as it arrives
    };
    struct Part {
        std::uint64_t id = 0;
        std::vector<std::uint8_t> bytes;
    };
    struct Result {
        std::uint64_t id = 0;
        UrlResponse response;
    };

    // Guards the queues, inFlight and stop. multi and caPem are set before the worker starts and
    // not changed afterwards, so they are read without it.
    std::mutex mutex;
    std::condition_variable idle;
    std::deque<Job> inbox;
    std::vector<Result> outbox;
    std::vector<Part> parts;  // of streaming loads, in arrival order; always before their result
    std::size_t inFlight = 0; // jobs given to the worker whose result is not yet in the outbox
    bool stop = false;
    CURLM* multi = nullptr; // made before the worker starts; curl_multi_wakeup is thread-safe
    std::string caPem;      // extra CAs, read once at construction

    // The result is stored and the count lowered under one lock, so whoever sees inFlight at zero
    // also finds the result in the outbox. Each job must end in exactly one call of post() or
    // dropped(), or waitUntilReady() would count wrongly.
    void post(Result result) {
        std::lock_guard lock(mutex);
        outbox.push_back(std::move(result));
        --inFlight;
        if (inFlight == 0) idle.notify_all();
    }
    // For cancelled jobs: they leave the count without a result, because pump() has nobody to
    // tell.
    void dropped() {
        std::lock_guard lock(mutex);
        --inFlight;
        if (inFlight == 0) idle.notify_all();
    }
};

namespace {

using Shared = CurlUrlLoader::Shared;

// One network load in progress. curl keeps pointers to this object and its error buffer, so it
// must not move while the transfer runs; the worker holds it by unique_ptr, and the vector around
// it can shift freely. The curl handles are released by freeTransfer(), not by a destructor.
struct Transfer {
    Shared::Job job;
    Shared* shared = nullptr;
    std::size_t received = 0; // streaming: the bytes handed out so far
    // Starts at creation, so the time spent connecting counts towards the stall limit as well.
    std::chrono::steady_clock::time_point lastByte = std::chrono::steady_clock::now();
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<std::uint8_t> body;
    std::size_t maxBytes = 0;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

// curl calls this on the worker thread for every piece of a body. Streaming loads pass a piece on
// at once; others collect it in body.
std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    t->lastByte = std::chrono::steady_clock::now();
    // Counts both collected and handed-out bytes, so the limit holds for either kind of load: with
    // a limit of 1000 and 900 received, a piece of 200 is refused.
    if (t->body.size() + t->received + n > t->maxBytes) {
        t->tooLarge = true;
        return 0; // aborts the transfer with CURLE_WRITE_ERROR
    }
    long status = 0;
    curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    // Only the body of a successful reply is streamed. An error page is collected instead and
    // reaches the completion with the HTTP error.
    if (t->job.streaming && status >= 200 && status <= 299) {
        t->received += n;
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(data);
        std::lock_guard lock(t->shared->mutex);
        // The bytes are copied because curl's buffer is valid only during this call.
        t->shared->parts.push_back({t->job.id, std::vector<std::uint8_t>(bytes, bytes + n)});
        return n;
    }
    t->body.insert(t->body.end(), reinterpret_cast<std::uint8_t*>(data),
                   reinterpret_cast<std::uint8_t*>(data) + n);
    return n;
}

// Adds the extra CAs to the trust store curl made for this connection (after the system's).
CURLcode onSslContext(CURL*, void* sslContext, void* user) {
    const auto* pem = static_cast<const std::string*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    BIO* bio = BIO_new_mem_buf(pem->data(), static_cast<int>(pem->size()));
    if (!bio || !store) return CURLE_SSL_CERTPROBLEM;
    // The PEM text may hold several certificates; reading goes on until none is left.
    while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store, cert); // a certificate already there is not an error
        // The store takes a reference of its own, so this one has to be released.
        X509_free(cert);
    }
    ERR_clear_error(); // the end of the PEM data leaves a "no start line" error behind
    BIO_free(bio);
    return CURLE_OK;
}

// Whole seconds are written as such: 15000 ms gives "15 s", 1500 ms gives "1500 ms".
std::string describeStall(std::chrono::milliseconds limit) {
    const auto ms = limit.count();
    return "stalled: no data for " +
           (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms");
}

// Separates failed trust, TLS setup and forbidden protocols from ordinary I/O trouble;
// finishTransfer() picks the reported error kind by it.
bool isSecurityError(CURLcode code) {
    switch (code) {
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
    case CURLE_SSL_CRL_BADFILE:
    case CURLE_USE_SSL_FAILED:
    case CURLE_UNSUPPORTED_PROTOCOL: // e.g. a redirect to file:// or ftp://
        return true;
    default:
        return false;
    }
}

// Runs on the worker, so the disk does not hold up the frame thread. Failures come back in the
// response; the filesystem calls here use the error_code forms, which report errors without
// throwing.
UrlResponse readFile(const Shared::Job& job, const fs::path& path, std::size_t maxBytes) {
    UrlResponse r;
    r.url = job.request.url;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        r.error = LoadError::Io;
        r.errorText = fs::exists(path, ec) ? "not a file" : "file not found";
        return r;
    }
    const auto size = fs::file_size(path, ec);
    // The size is tested before reading, so an oversized file is never pulled into memory.
    if (ec || size > maxBytes) {
        r.error = LoadError::Io;
        r.errorText = ec ? "cannot read file size" : "file too large";
        return r;
    }
    auto bytes = host::files::readBytes(path);
    if (!bytes) {
        r.error = LoadError::Io;
        r.errorText = "cannot read file";
        return r;
    }
    // A file has no HTTP status; 200 makes a successful read look like a successful network load.
    r.status = 200;
    r.body = std::move(*bytes);
    return r;
}

// Builds a curl handle that is ready to be added to the multi handle. Returns null when curl gives
// no handle; otherwise the caller must pass the result to freeTransfer() in the end.
std::unique_ptr<Transfer> makeTransfer(Shared::Job job, const CurlUrlLoaderOptions& options, Shared& shared) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    t->shared = &shared;
    t->maxBytes = options.maxBytes;
    CURL* easy = curl_easy_init();
    if (!easy) return nullptr;
    t->easy = easy;
    const auto& req = t->job.request;
    curl_easy_setopt(easy, CURLOPT_URL, req.url.c_str());
    // Lets the worker find the Transfer again from the finished curl handle.
    curl_easy_setopt(easy, CURLOPT_PRIVATE, t.get());
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t->errorBuffer);
    // Without this curl may use signals for timeouts, which does not suit a program with several
    // threads.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects have a list of their own. One that leads to another protocol fails with
    // CURLE_UNSUPPORTED_PROTOCOL, which is reported as a security error.
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, options.maxRedirects);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 demands that the certificate names the host; VERIFYPEER alone checks just the
    // chain.
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!shared.caPem.empty()) {
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_FUNCTION, onSslContext);
        // curl keeps this pointer, so the string must stay in place while transfers run; the
        // worker's own reference to Shared sees to that.
        curl_easy_setopt(easy, CURLOPT_SSL_CTX_DATA, &shared.caPem);
    }
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(options.connectTimeout.count()));
    // A transfer with a stall limit has no limit as a whole: the worker ends it when no byte came
    // for that long (curl's own low-speed check averages over seconds and would be late).
    const auto limit = req.stallLimit.count() > 0 ? std::chrono::milliseconds(0)
                       : req.timeout.count() > 0  ? req.timeout
                                                  : options.timeout;
    // Zero means no limit to curl. A request with a stall limit of 5 s and a timeout of 30 s thus
    // gets no overall limit, and one with neither gets the loader's default.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(limit.count()));
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_USERAGENT, options.userAgent.c_str());
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, t.get());
    for (const auto& [name, value] : req.headers)
        t->headers = curl_slist_append(t->headers, (name + ": " + value).c_str());
    // curl does not copy the list, so it is kept in the Transfer until the handle is cleaned up.
    if (t->headers) curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t->headers);
    if (req.method == "POST") {
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes. Without it
        // curl would measure the body as a C string and cut it at the first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, req.body.c_str());
    } else if (req.method != "GET" && !req.method.empty()) {
        // Replaces only the method's name in the request; a body still goes out through the post
        // fields, again with the size first. An empty method counts as GET.
        curl_easy_setopt(easy, CURLOPT_CUSTOMREQUEST, req.method.c_str());
        if (!req.body.empty()) {
            curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(req.body.size()));
            curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, req.body.c_str());
        }
    }
    return t;
}

// The handle leaves the multi handle before it is cleaned up, and the header list goes last
// because the handle refers to it.
void freeTransfer(CURLM* multi, Transfer& t) {
    curl_multi_remove_handle(multi, t.easy);
    curl_easy_cleanup(t.easy);
    curl_slist_free_all(t.headers);
}

// Must run before freeTransfer(), since status, content type and error text are read from the live
// handle. A completed reply with a status outside 200 to 299 is an Http error but keeps its body;
// a failed transfer gives no body.
UrlResponse finishTransfer(Transfer& t, CURLcode code) {
    UrlResponse r;
    r.url = t.job.request.url;
    long status = 0;
    curl_easy_getinfo(t.easy, CURLINFO_RESPONSE_CODE, &status);
    r.status = static_cast<int>(status);
    char* type = nullptr;
    // The string belongs to the curl handle, so it is copied into the response.
    if (curl_easy_getinfo(t.easy, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) r.contentType = type;
    if (code == CURLE_OK) {
        r.body = std::move(t.body);
        if (status < 200 || status > 299) {
            r.error = LoadError::Http;
            r.errorText = "HTTP status " + std::to_string(status);
        }
        return r;
    }
    r.error = isSecurityError(code) ? LoadError::Security : LoadError::Io;
    // The abort in onBody() appears to curl as a plain write error, so the flag supplies the real
    // cause.
    if (t.tooLarge)
        r.errorText = "reply too large";
    else
        r.errorText = t.errorBuffer[0] ? std::string(t.errorBuffer) : std::string(curl_easy_strerror(code));
    return r;
}

// The worker thread's loop: take new jobs, start them, let curl move data, report finished
// transfers, end cancelled and stalled ones, then wait. It owns its reference to Shared and its
// copy of the options.
void runWorker(std::shared_ptr<Shared> shared, CurlUrlLoaderOptions options) {
    CURLM* multi = shared->multi;
    std::vector<std::unique_ptr<Transfer>> active;
    for (;;) {
        std::deque<Shared::Job> jobs;
        {
            // The lock is held just long enough to take the queue, so load() and pump() do not
            // wait for file reads or network work.
            std::lock_guard lock(shared->mutex);
            if (shared->stop) break;
            jobs.swap(shared->inbox);
        }
        for (auto& job : jobs) {
            if (job.state->cancelled) {
                shared->dropped();
                continue;
            }
            const ResolvedAddress where = resolveAddress(job.request.url, options);
            if (where.kind == ResolvedAddress::Kind::File) {
                UrlResponse r = readFile(job, where.file, options.maxBytes);
                shared->post({job.id, std::move(r)});
            } else if (where.kind == ResolvedAddress::Kind::Network) {
                // Kept aside because the job is moved into the Transfer, and the failure path
                // still needs the id and the address.
                const std::uint64_t id = job.id;
                const std::string url = job.request.url;
                auto t = makeTransfer(std::move(job), options, *shared);
                if (!t || curl_multi_add_handle(multi, t->easy) != CURLM_OK) {
                    if (t) freeTransfer(multi, *t);
                    UrlResponse r;
                    r.url = url;
                    r.error = LoadError::Io;
                    r.errorText = "cannot start the transfer";
                    shared->post({id, std::move(r)});
                } else {
                    active.push_back(std::move(t));
                }
            } else {
                UrlResponse r;
                r.url = job.request.url;
                r.error = where.error;
                r.errorText = where.errorText;
                shared->post({job.id, std::move(r)});
            }
        }

        int running = 0;
        curl_multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // Copied now, since msg is no longer valid once the handle has been removed from the
            // multi handle.
            const CURLcode code = msg->data.result;
            for (std::size_t i = 0; i < active.size(); ++i) {
                if (active[i].get() != t) continue;
                UrlResponse r = finishTransfer(*t, code);
                // The id is saved before erase() destroys the Transfer that t points to.
                const std::uint64_t id = t->job.id;
                freeTransfer(multi, *t);
                active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
                shared->post({id, std::move(r)});
                break;
            }
        }
        // Cancelled transfers stop now rather than at their end; stalled ones end with an error.
        const auto now = std::chrono::steady_clock::now();
        // The index moves on only when nothing was erased, because erasing shifts the next
        // transfer into the current place.
        for (std::size_t i = 0; i < active.size();) {
            Transfer& t = *active[i];
            const auto stall = t.job.request.stallLimit;
            if (t.job.state->cancelled) {
                freeTransfer(multi, t);
                active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
                shared->dropped();
            } else if (stall.count() > 0 && now - t.lastByte > stall) {
                // Gives an Io error, and the general timeout text is then replaced by one that
                // names the limit. Parts streamed earlier have been handed out and are not taken
                // back.
                UrlResponse r = finishTransfer(t, CURLE_OPERATION_TIMEDOUT);
                r.errorText = describeStall(stall);
                const std::uint64_t id = t.job.id;
                freeTransfer(multi, t);
                active.erase(active.begin() + static_cast<std::ptrdiff_t>(i));
                shared->post({id, std::move(r)});
            } else {
                ++i;
            }
        }
        // Sleeps until there is network activity, a wakeup or the time is up. The shorter wait
        // with active transfers bounds how late a stall is noticed; new jobs do not wait, as
        // load() wakes the worker.
        curl_multi_poll(multi, nullptr, 0, active.empty() ? 1000 : 100, nullptr);
    }
    // On stopping, unfinished transfers are released without a result. This must happen before the
    // destructor cleans up the multi handle.
    for (auto& t : active)
        freeTransfer(multi, *t);
}

} // namespace

CurlUrlLoader::CurlUrlLoader(CurlUrlLoaderOptions options)
    : options_(std::move(options)), shared_(std::make_shared<Shared>()) {
    // Comes before curl_multi_init(). Everything the worker uses, the CA text and the multi handle
    // included, is ready before the thread starts.
    initCurlOnce();
    if (!options_.caFile.empty()) {
        auto pem = host::files::readText(options_.caFile);
        // An unusable CA file is logged and loading goes on with the system's certificates alone.
        if (!pem || pem->find("-----BEGIN CERTIFICATE-----") == std::string::npos) {
            QM_LOG_ERROR(kTag,
                         "CA file " << options_.caFile << " is unreadable or holds no certificate; ignored");
        } else {
            shared_->caPem = std::move(*pem);
        }
    }
    shared_->multi = curl_multi_init();
    worker_ = std::thread(runWorker, shared_, options_);
}

CurlUrlLoader::~CurlUrlLoader() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stop = true;
    }
    // Cuts short the worker's wait, which could otherwise delay the join by up to a second.
    curl_multi_wakeup(shared_->multi);
    worker_.join();
    curl_multi_cleanup(shared_->multi);
    // Completions still waiting are dropped here, on the frame thread.
}

// Runs no callback itself: even an empty or unsupported address is reported later, through pump().
// The data callback is taken out of the request and stays in waiting_, so the worker gets just the
// streaming flag.
host::LoadHandle CurlUrlLoader::load(host::UrlRequest request, const events::Owner& owner, Completion done) {
    auto state = std::make_shared<host::LoadHandle::State>();
    const std::uint64_t id = nextId_++;
    auto onData = std::exchange(request.onData, nullptr);
    const bool streaming = static_cast<bool>(onData);
    waiting_.emplace(id, Waiting{std::move(done), std::move(onData), owner, state});
    {
        std::lock_guard lock(shared_->mutex);
        shared_->inbox.push_back({id, std::move(request), state, streaming});
        // Raised under the same lock that queues the job; the worker therefore cannot lower the
        // count for a job that was not yet counted.
        ++shared_->inFlight;
    }
    curl_multi_wakeup(shared_->multi);
    return host::LoadHandle(state);
}

// Delivers parts first, then results, then releases abandoned loads. Both queues are taken under
// one lock, so a result is never seen without the parts that came before it. The callbacks run
// without the lock, because they may call load(), which takes it.
void CurlUrlLoader::pump() {
    std::vector<Shared::Part> parts;
    std::vector<Shared::Result> ready;
    {
        std::lock_guard lock(shared_->mutex);
        parts.swap(shared_->parts);
        ready.swap(shared_->outbox);
    }
    auto live = [](const Waiting& w) { return !w.state->cancelled && !w.owner.expired(); };
    for (const auto& part : parts) {
        auto it = waiting_.find(part.id);
        // The node stays where it is while its callback runs (loads started there only add).
        if (it != waiting_.end() && live(it->second) && it->second.onData) it->second.onData(part.bytes);
    }
    for (auto& result : ready) {
        auto it = waiting_.find(result.id);
        // A load that was released by the sweep at the end of an earlier pump() has no entry, and
        // its late result is dropped.
        if (it == waiting_.end()) continue;
        if (result.response.ok() && it->second.onData && !result.response.body.empty() && live(it->second)) {
            // A file read whole, handed out as one part like a network stream's.
            const auto body = std::move(result.response.body);
            result.response.body.clear();
            it->second.onData(body);
            // The callback ran outside code, so the entry is looked up again before it is used.
            it = waiting_.find(result.id);
            if (it == waiting_.end()) continue;
        }
        // The entry is taken out before the completion runs, so the completion can start further
        // loads while waiting_ no longer holds this one.
        Waiting w = std::move(it->second);
        waiting_.erase(it);
        w.state->finished = true;
        // Cancelled loads and those with an expired owner are marked finished but get no
        // completion and no log line.
        if (w.state->cancelled) continue;
        if (w.owner.expired()) continue;
        const auto& r = result.response;
        if (!r.ok()) {
            QM_LOG_WARN(kTag, "load of "
                                  << forLog(r.url) << " failed (" << host::loadErrorName(r.error)
                                  << (r.status ? ", status " + std::to_string(r.status) : std::string())
                                  << "): " << r.errorText);
        }
        // Failed loads are passed on too; the completion tells them apart by the response's error.
        if (w.done) w.done(std::move(result.response));
    }
    // Release the completions of cancelled loads and expired owners now rather than at the end
    // of their transfers.
    bool dropped = false;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const auto& w = it->second;
        if (w.state->cancelled || (w.owner.expired())) {
            w.state->finished = true;
            w.state->cancelled = true; // lets the worker stop the transfer
            it = waiting_.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    if (dropped) curl_multi_wakeup(shared_->multi);
}

// Counts loads that can still report. Cancelled or ownerless ones are left out even while they
// wait in the map for the next pump().
std::size_t CurlUrlLoader::pendingCount() const {
    std::size_t n = 0;
    for (const auto& [id, w] : waiting_)
        if (!w.state->cancelled && !(w.owner.expired())) ++n;
    return n;
}

// Waits until the worker has answered or dropped every job and returns false if the limit passes
// first. It runs no callbacks, so a pump() must follow to deliver the results. The mutex is
// released while waiting, which lets the worker post.
bool CurlUrlLoader::waitUntilReady(std::chrono::milliseconds limit) {
    std::unique_lock lock(shared_->mutex);
    return shared_->idle.wait_for(lock, limit, [&] { return shared_->inFlight == 0; });
}

} // namespace platform::backends::native

#include "security/core/SecretKeyring.h"

// For the calls by D-Bus path (secret-paths.h), which reach a collection or an item without loading
// every collection's proxies.
#define SECRET_API_SUBJECT_TO_CHANGE
#include <libsecret/secret.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

const char* const secretKeyringName = "org.freedesktop.secrets";
const char* const secretKeyringPath = "/org/freedesktop/secrets";
const char* const secretKeyringServiceFace = "org.freedesktop.Secret.Service";
const char* const secretKeyringCollectionFace = "org.freedesktop.Secret.Collection";
const char* const secretKeyringItemFace = "org.freedesktop.Secret.Item";
const char* const secretKeyringPromptFace = "org.freedesktop.Secret.Prompt";

// What items are written with: the schema's name goes in as the attribute "xdg:schema". They are
// searched for without it, which GNOME Keyring doesn't match on the items of a keyring it loaded
// locked from its file (nor is it on items other tools wrote).
const SecretSchema* secretKeyringSchema() {
    static const SecretSchema schema = {
        "studio.tamrel.Password",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &schema;
}

// Set once prompting stops: from then on no call reaches the keyring, so none can raise a prompt,
// and one waiting on a prompt ends. The prompt itself is left open, as every prompt shown is:
// withdrawing one (Dismiss, which libsecret's cancellable sends) makes GNOME Keyring's daemon abort,
// taking every application's keyring with it, and KeePassXC leaves its dialog on screen and exits
// when it is answered, taking the user's open database with it.
std::atomic<bool> secretKeyringStopped = false;

std::atomic<int> secretKeyringWaitLimit = 5 * 60 * 1000;

// The main contexts the calls out now wait on, woken when the user stops waiting (endWait) or
// prompting stops. What a call changes as it ends is never destroyed: a call still out when the
// program ends goes on on the keyring's thread while the statics go.
std::mutex secretKeyringCallsGuard;
std::vector<GMainContext*>& secretKeyringContexts = *new std::vector<GMainContext*>;

void secretKeyringWakeCalls() {
    const std::lock_guard<std::mutex> lock(secretKeyringCallsGuard);
    for (GMainContext* context : secretKeyringContexts)
        g_main_context_wakeup(context);
}

// What the user turned down, by D-Bus path: collections whose unlock was declined (or given up),
// and items whose own unlock was (a KeePassXC entry's access). A call that needs one is refused
// without asking again, until the user asks to try again or it is unlocked elsewhere; the rest of
// the keyring reads and saves as before.
std::mutex secretKeyringDeclinedGuard;
// Each with why it stays so: a prompt the keyring completed turned down (an item's access denied,
// or a collection left locked), or a wait given up (locked, as the unlock never came).
std::map<std::string, Keyring::Found::Refusal>& secretKeyringDeclined =
    *new std::map<std::string, Keyring::Found::Refusal>;
// The keyring as it was (its owner on the bus, its collections and their locks) when a search went
// unanswered, or found nothing with no collection there to search (KeePassXC with no database
// open answers with its own dialog): no call searches it again while it stays so.
std::optional<std::string>& secretKeyringUnansweredIn = *new std::optional<std::string>;
// The collections asked to open without a prompt while locked (by the daemon owning the name
// and their path), so that each is asked once while it stays so.
std::set<std::string>& secretKeyringTriedQuietly = *new std::set<std::string>;

// Set on a thread while its call must not ask the user: what is locked stays so.
thread_local bool secretKeyringUnprompted = false;
// A look-up for a record that must know it is absent: locked collections that may hide it are
// asked to unlock even beside an open default one.
thread_local bool secretKeyringHiddenToo = false;
// The item (service and account, tab separated) whose write or removal the call on this thread
// makes; empty for any other call.
thread_local std::string secretKeyringAskedAbout;
// The request the call on this thread sent was left unanswered when the wait for it ended (no
// prompt came to follow): the keyring may still carry it out.
thread_local bool secretKeyringLeftAsking = false;
// The call on this thread left a prompt of its item's open, followed until it completes.
thread_local bool secretKeyringFollowedNow = false;
// The items whose write or removal was left open as its wait ended, while no later one of theirs
// was answered: a request left unanswered, which nothing can follow, or the prompts followed that
// the keyring hasn't completed yet.
struct SecretKeyringAsking {
    bool unanswered = false;
    std::set<std::string> prompts;
};
std::mutex secretKeyringAskingGuard;
std::map<std::string, SecretKeyringAsking>& secretKeyringAskingAbout =
    *new std::map<std::string, SecretKeyringAsking>;

// The prompt at `prompt`, left open by the call on this thread, is followed: its item is asked
// about until the prompt completes. This later request is what the item waits on now.
void secretKeyringNoteFollowed(const std::string& prompt) {
    if (secretKeyringAskedAbout.empty())
        return;
    const std::lock_guard<std::mutex> lock(secretKeyringAskingGuard);
    SecretKeyringAsking& asking = secretKeyringAskingAbout[secretKeyringAskedAbout];
    if (!secretKeyringFollowedNow)
        asking = {};
    asking.prompts.insert(prompt);
    secretKeyringFollowedNow = true;
}

// The keyring completed the prompt at `prompt` after its call gave it up, either way: its item
// isn't asked about for it any more. Any thread.
void secretKeyringFollowedAnswered(const std::string& prompt) {
    const std::lock_guard<std::mutex> lock(secretKeyringAskingGuard);
    for (auto item = secretKeyringAskingAbout.begin(); item != secretKeyringAskingAbout.end(); ++item)
        if (item->second.prompts.erase(prompt) > 0) {
            if (!item->second.unanswered && item->second.prompts.empty())
                secretKeyringAskingAbout.erase(item);
            return;
        }
}

// The collection an item or a collection at `path` belongs to: an item's path is its
// collection's and one more part.
std::string secretKeyringCollectionOf(const std::string& path, bool item) {
    return item ? path.substr(0, path.rfind('/')) : path;
}

// Why the object at `path` (or an item's collection) was turned down; none when it wasn't.
std::optional<Keyring::Found::Refusal> secretKeyringDeclinedAs(const std::string& path, bool item) {
    const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
    auto declined = secretKeyringDeclined.find(path);
    if (declined == secretKeyringDeclined.end() && item)
        declined = secretKeyringDeclined.find(secretKeyringCollectionOf(path, true));
    if (declined == secretKeyringDeclined.end())
        return std::nullopt;
    return declined->second;
}

bool secretKeyringIsDeclined(const std::string& path, bool item) {
    return secretKeyringDeclinedAs(path, item).has_value();
}

// Whether the last call found no keyring: one bus for the process, so one answer for it.
std::atomic<bool> secretKeyringMissing = false;

// No Secret Service on the session bus, or no session bus to ask.
bool secretKeyringAbsent(const GError* error) {
    if (error->domain == G_DBUS_ERROR)
        return error->code == G_DBUS_ERROR_SERVICE_UNKNOWN || error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER ||
               error->code == G_DBUS_ERROR_NO_SERVER;
    GError* busError = nullptr;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &busError);
    if (bus)
        g_object_unref(bus);
    if (!busError)
        return false;
    g_error_free(busError);
    return true;
}

// The object asked for isn't there (any more): a collection deleted, a database closed. KeePassXC
// answers UnknownObject, GNOME Keyring UnknownMethod.
bool secretKeyringGone(const GError* error) {
    return error && error->domain == G_DBUS_ERROR &&
           (error->code == G_DBUS_ERROR_UNKNOWN_OBJECT || error->code == G_DBUS_ERROR_UNKNOWN_METHOD);
}

// Any error counts as a refusal; the error itself is only noted as missing or not, and freed.
bool secretKeyringFailed(GError* error) {
    secretKeyringMissing = error && secretKeyringAbsent(error);
    if (!error)
        return false;
    g_error_free(error);
    return true;
}

// Who owns the Secret Service's name on the session bus now; empty when nobody does.
std::string secretKeyringOwner() {
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    if (!bus)
        return {};
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetNameOwner",
        g_variant_new("(s)", secretKeyringName), G_VARIANT_TYPE("(s)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
        nullptr);
    g_object_unref(bus);
    if (!reply)
        return {};
    const gchar* owner = nullptr;
    g_variant_get(reply, "(&s)", &owner);
    std::string name = owner ? owner : "";
    g_variant_unref(reply);
    return name;
}

// The Secret Service, a reference the caller drops. libsecret keeps one connection for the
// process, and it goes on talking to a keyring daemon that is gone: when another daemon owns the
// name now (restarted), or none does, the old connection is dropped and a new one made.
SecretService* secretKeyringService(GError** error) {
    static std::mutex guard;
    static std::string& connectedTo = *new std::string;
    static bool connected = false;
    const std::string owner = secretKeyringOwner();
    const std::lock_guard<std::mutex> lock(guard);
    if (connected && owner != connectedTo) {
        secret_service_disconnect();
        connected = false;
    }
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, error);
    if (service && !connected) {
        connected = true;
        // Started by this very call (bus activation): its owner is known only now.
        connectedTo = owner.empty() ? secretKeyringOwner() : owner;
    }
    return service;
}

void secretKeyringFree(GList* items) {
    g_list_free_full(items, g_object_unref);
}

// A main context of a call's own on its thread, where the Secret Service's answers to the call's
// requests arrive, so that a wait on them can end: when the user stops waiting (endWait()),
// prompting stops, or a time limit passes. libsecret's calls in between wait on contexts of their
// own.
class SecretKeyringLoop {
public:
    enum class End { done, ended, stopped, timedOut };
    // A request's answer; the caller owns the reply and the error.
    struct Answer {
        GVariant* reply = nullptr;
        GError* error = nullptr;
        End end = End::done;
    };
    using Answered = std::function<void(GVariant* reply, GError* error)>;

    // `over`: whether the user stopped waiting since the call was asked.
    SecretKeyringLoop(GDBusConnection* bus, std::function<bool()> over)
        : m_bus(bus), m_over(std::move(over)), m_context(g_main_context_new()),
          m_cancellable(g_cancellable_new()) {
        g_main_context_push_thread_default(m_context);
        const std::lock_guard<std::mutex> lock(secretKeyringCallsGuard);
        secretKeyringContexts.push_back(m_context);
    }
    ~SecretKeyringLoop() {
        // What is still out is let go: nothing is sent for that, so no prompt is withdrawn.
        g_cancellable_cancel(m_cancellable);
        while (m_out > 0)
            g_main_context_iteration(m_context, TRUE);
        {
            const std::lock_guard<std::mutex> lock(secretKeyringCallsGuard);
            secretKeyringContexts.erase(
                std::find(secretKeyringContexts.begin(), secretKeyringContexts.end(), m_context));
        }
        g_main_context_pop_thread_default(m_context);
        g_object_unref(m_cancellable);
        g_main_context_unref(m_context);
    }
    SecretKeyringLoop(const SecretKeyringLoop&) = delete;
    SecretKeyringLoop& operator=(const SecretKeyringLoop&) = delete;

    GDBusConnection* bus() const { return m_bus; }
    GMainContext* context() const { return m_context; }
    // The user stopped waiting or prompting stopped: nothing more is asked in this loop.
    bool spent() const { return m_spent; }

    // Runs the context until `done` holds, the user stops waiting, prompting stops, or
    // `limitMs` passes (none when negative). Once the user stopped waiting or prompting stopped,
    // what is out is let go and nothing more is asked in this loop.
    End run(const std::function<bool()>& done, int limitMs = -1) {
        const gint64 deadline = limitMs < 0 ? -1 : g_get_monotonic_time() + gint64(limitMs) * 1000;
        GSource* limit = nullptr;
        if (limitMs >= 0) {
            // Only wakes the loop, which then sees the time.
            limit = g_timeout_source_new(guint(limitMs));
            g_source_set_callback(
                limit, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr, nullptr);
            g_source_attach(limit, m_context);
        }
        End end = End::done;
        for (;;) {
            if (done())
                break;
            if (secretKeyringStopped || m_spent) {
                end = End::stopped;
                break;
            }
            if (m_over && m_over()) {
                end = End::ended;
                break;
            }
            if (deadline >= 0 && g_get_monotonic_time() >= deadline) {
                end = End::timedOut;
                break;
            }
            g_main_context_iteration(m_context, TRUE);
        }
        if (limit) {
            g_source_destroy(limit);
            g_source_unref(limit);
        }
        if (end == End::ended || end == End::stopped) {
            m_spent = true;
            g_cancellable_cancel(m_cancellable);
        }
        return end;
    }

    // Sends a request whose answer comes to `answered` in this loop (cancelled when the loop
    // ends). `timeoutMs`: -1 for the bus's own, G_MAXINT for none.
    void send(const char* path, const char* face, const char* method, GVariant* parameters,
              const GVariantType* replyType, int timeoutMs, Answered answered) {
        ++m_out;
        g_dbus_connection_call(m_bus, secretKeyringName, path, face, method, parameters, replyType,
                               G_DBUS_CALL_FLAGS_NO_AUTO_START, timeoutMs, m_cancellable,
                               &SecretKeyringLoop::replied, new Pending{this, std::move(answered)});
    }

    // A request, waited for (for at most `limitMs`, when not negative).
    Answer call(const char* path, const char* face, const char* method, GVariant* parameters,
                const GVariantType* replyType, int timeoutMs = -1, int limitMs = -1) {
        Answer answer;
        if (m_spent) {
            g_variant_unref(g_variant_ref_sink(parameters));
            answer.end = End::stopped;
            return answer;
        }
        auto got = std::make_shared<std::optional<std::pair<GVariant*, GError*>>>();
        send(path, face, method, parameters, replyType, timeoutMs,
             [got](GVariant* reply, GError* error) { got->emplace(reply, error); });
        answer.end = run([&] { return got->has_value(); }, limitMs);
        // Let go, it answers at once.
        if (answer.end == End::timedOut) {
            // Given up as a prompt is: nothing more is asked in this call.
            m_spent = true;
            g_cancellable_cancel(m_cancellable);
        }
        while (!got->has_value())
            g_main_context_iteration(m_context, TRUE);
        std::tie(answer.reply, answer.error) = **got;
        if (answer.end != End::done) {
            if (answer.reply)
                g_variant_unref(std::exchange(answer.reply, nullptr));
            if (answer.error)
                g_error_free(std::exchange(answer.error, nullptr));
        }
        return answer;
    }

    // A property of an object of the Secret Service: no keyring answers that with a prompt, and no
    // proxy of libsecret's keeps an old value of it. None when it can't be read.
    GVariant* property(const char* path, const char* face, const char* name) {
        const Answer answer = call(path, "org.freedesktop.DBus.Properties", "Get",
                                   g_variant_new("(ss)", face, name), G_VARIANT_TYPE("(v)"));
        if (!answer.reply) {
            secretKeyringFailed(answer.error);
            return nullptr;
        }
        GVariant* value = nullptr;
        g_variant_get(answer.reply, "(v)", &value);
        g_variant_unref(answer.reply);
        return value;
    }

private:
    struct Pending {
        SecretKeyringLoop* loop;
        Answered answered;
    };
    static void replied(GObject* source, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<Pending> pending(static_cast<Pending*>(data));
        GError* error = nullptr;
        GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
        --pending->loop->m_out;
        pending->answered(reply, error);
    }

    GDBusConnection* m_bus;
    std::function<bool()> m_over;
    GMainContext* m_context;
    GCancellable* m_cancellable;
    int m_out = 0;
    bool m_spent = false;
};

// A collection as the keyring shows it now.
struct SecretKeyringCollection {
    std::string path;
    bool locked = false;
    // Whether it lists items: GNOME Keyring lists a locked keyring's items and its search looks
    // through them; a locked KeePassXC database (or an empty spare keyring) lists none, so a search
    // can't see into it.
    bool listsItems = false;
    bool hides() const { return locked && !listsItems; }
};

// The collections, what the default one is, and a word for the whole that changes when any
// collection is added, goes, locks or unlocks, or another daemon owns the name.
struct SecretKeyringSurvey {
    std::vector<SecretKeyringCollection> collections;
    bool defaultOpen = false;
    std::string state;

    const SecretKeyringCollection* collection(const std::string& path) const {
        for (const SecretKeyringCollection& collection : collections)
            if (collection.path == path)
                return &collection;
        return nullptr;
    }
    std::vector<std::string> hiding() const {
        std::vector<std::string> paths;
        for (const SecretKeyringCollection& collection : collections)
            if (collection.hides())
                paths.push_back(collection.path);
        return paths;
    }
    // Whether every collection a search can see into now could be seen into in `before` too.
    bool seenIn(const SecretKeyringSurvey& before) const {
        return std::all_of(collections.begin(), collections.end(), [&](const SecretKeyringCollection& now) {
            const SecretKeyringCollection* then = before.collection(now.path);
            return now.hides() || (then && !then->hides());
        });
    }
};

// An item or a collection, by its D-Bus path.
struct SecretKeyringObject {
    std::string path;
    bool item = false;
};

using SecretKeyringRefusal = Keyring::Found::Refusal;

// One call to the keyring: its connection, its loop, what it last saw of the collections, why it
// was refused, and whether it unlocked anything itself (told to `opened` as it ends, as an unlock
// heard from outside is).
struct SecretKeyringCall {
    SecretService* service = nullptr;
    std::optional<SecretKeyringLoop> loop;
    std::optional<SecretKeyringSurvey> seen;
    std::optional<SecretKeyringRefusal> why;
    bool unlockedSome = false;
    std::function<void()> opened;
    // Tells the watchers of a prompt the keyring completed after the call gave it up.
    std::function<void()> changedLater;

    // The first cause met is the one told.
    void refuse(SecretKeyringRefusal cause) {
        if (!why)
            why = cause;
    }
    SecretKeyringRefusal refusal() const { return why.value_or(SecretKeyringRefusal::unsaid); }

    // `over`: whether the user stopped waiting since the call was asked; it then ends refused,
    // begun or not.
    explicit SecretKeyringCall(std::function<void()> whenOpened = {}, std::function<bool()> over = {},
                               std::function<void()> whenChangedLater = {})
        : opened(std::move(whenOpened)), changedLater(std::move(whenChangedLater)) {
        if (secretKeyringStopped) {
            refuse(SecretKeyringRefusal::failed);
            return;
        }
        GError* error = nullptr;
        // Made before the loop's context is this thread's: the service's proxy lives on and hears
        // its signals where it was made.
        service = secretKeyringService(&error);
        secretKeyringFailed(error);
        if (!service)
            refuse(SecretKeyringRefusal::failed);
        else
            loop.emplace(g_dbus_proxy_get_connection(G_DBUS_PROXY(service)), std::move(over));
    }
    ~SecretKeyringCall() {
        loop.reset();
        if (unlockedSome && opened)
            opened();
        if (service)
            g_object_unref(service);
    }
    SecretKeyringCall(const SecretKeyringCall&) = delete;
    SecretKeyringCall& operator=(const SecretKeyringCall&) = delete;
};

// Whether the object at `path` is locked now; none when it can't be told.
std::optional<bool> secretKeyringLocked(SecretKeyringCall& call, const SecretKeyringObject& object) {
    GVariant* value = call.loop->property(
        object.path.c_str(), object.item ? secretKeyringItemFace : secretKeyringCollectionFace, "Locked");
    if (!value)
        return std::nullopt;
    std::optional<bool> locked;
    if (g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN))
        locked = g_variant_get_boolean(value);
    g_variant_unref(value);
    return locked;
}

// A declined collection unlocked elsewhere since (in the keyring's own app, by another program's
// prompt) is asked for again; the others stay declined. So is one that's gone.
void secretKeyringForgetUnlocked(SecretKeyringCall& call, const SecretKeyringSurvey& survey) {
    std::map<std::string, SecretKeyringRefusal> declined;
    {
        const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
        declined = secretKeyringDeclined;
    }
    std::vector<std::string> open;
    for (const auto& [path, cause] : declined) {
        if (const SecretKeyringCollection* collection = survey.collection(path)) {
            if (!collection->locked)
                open.push_back(path);
            continue;
        }
        const SecretKeyringCollection* holder = survey.collection(secretKeyringCollectionOf(path, true));
        if (!holder || (!holder->locked && secretKeyringLocked(call, {path, true}) != std::optional(true)))
            open.push_back(path);
    }
    const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
    for (const std::string& path : open)
        secretKeyringDeclined.erase(path);
}

// The keyring's collections as they are now; none when it can't be told.
std::optional<SecretKeyringSurvey> secretKeyringSurvey(SecretKeyringCall& call) {
    GVariant* paths = call.loop->property(secretKeyringPath, secretKeyringServiceFace, "Collections");
    if (!paths)
        return std::nullopt;
    std::optional<SecretKeyringSurvey> survey;
    if (g_variant_is_of_type(paths, G_VARIANT_TYPE("ao"))) {
        survey.emplace();
        survey->state = secretKeyringOwner();
        GVariantIter each;
        g_variant_iter_init(&each, paths);
        const gchar* path = nullptr;
        while (survey && g_variant_iter_next(&each, "&o", &path)) {
            const SecretKeyringLoop::Answer answer =
                call.loop->call(path, "org.freedesktop.DBus.Properties", "GetAll",
                                g_variant_new("(s)", secretKeyringCollectionFace), G_VARIANT_TYPE("(a{sv})"));
            gboolean locked = false;
            GVariant* properties = nullptr;
            if (answer.reply)
                g_variant_get(answer.reply, "(@a{sv})", &properties);
            GVariant* items =
                properties ? g_variant_lookup_value(properties, "Items", G_VARIANT_TYPE("ao")) : nullptr;
            if (properties && items && g_variant_lookup(properties, "Locked", "b", &locked)) {
                survey->collections.push_back({path, bool(locked), g_variant_n_children(items) > 0});
                survey->state += std::string("\n") + path + (locked ? " locked" : " open");
            } else if (secretKeyringGone(answer.error)) {
                // Listed still, gone already (a database closing): nothing to unlock or search.
                g_error_free(answer.error);
            } else {
                secretKeyringFailed(answer.error);
                survey.reset();
            }
            if (items)
                g_variant_unref(items);
            if (properties)
                g_variant_unref(properties);
            if (answer.reply)
                g_variant_unref(answer.reply);
        }
    }
    g_variant_unref(paths);
    if (!survey)
        return std::nullopt;
    const SecretKeyringLoop::Answer alias =
        call.loop->call(secretKeyringPath, secretKeyringServiceFace, "ReadAlias",
                        g_variant_new("(s)", "default"), G_VARIANT_TYPE("(o)"));
    if (alias.reply) {
        const gchar* path = nullptr;
        g_variant_get(alias.reply, "(&o)", &path);
        const SecretKeyringCollection* collection = survey->collection(path);
        survey->defaultOpen = collection && !collection->locked;
        g_variant_unref(alias.reply);
    } else if (alias.error) {
        g_error_free(alias.error);
    }
    secretKeyringForgetUnlocked(call, *survey);
    call.seen = survey;
    return survey;
}

// What an object left locked is refused as, and noted as turned down by: an item whose collection
// is open was refused access to itself (KeePassXC's access request); anything else stayed locked
// with its collection.
bool secretKeyringItselfRefused(const SecretKeyringCall& call, const SecretKeyringObject& object) {
    const SecretKeyringCollection* collection =
        call.seen ? call.seen->collection(secretKeyringCollectionOf(object.path, object.item)) : nullptr;
    return object.item && collection && !collection->locked;
}

SecretKeyringRefusal secretKeyringRefusalOf(const SecretKeyringCall& call,
                                            const SecretKeyringObject& object) {
    return secretKeyringItselfRefused(call, object) ? SecretKeyringRefusal::denied
                                                    : SecretKeyringRefusal::locked;
}

// Notes the objects left locked as turned down, as `cause`: an item's collection when that is
// locked, else the item itself.
void secretKeyringDecline(const SecretKeyringCall& call, const std::vector<SecretKeyringObject>& objects,
                          SecretKeyringRefusal cause) {
    const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
    for (const SecretKeyringObject& object : objects)
        secretKeyringDeclined.insert({secretKeyringItselfRefused(call, object)
                                          ? object.path
                                          : secretKeyringCollectionOf(object.path, object.item),
                                      cause});
}

// A main context of its own, on a thread of its own that runs it for as long as the process, where
// the prompts given up are followed; it is that thread's own, so what subscribes there hears there.
GMainContext* secretKeyringFollowers() {
    static GMainContext* const context = [] {
        GMainContext* made = g_main_context_new();
        g_thread_unref(g_thread_new(
            "keyring-prompts",
            [](gpointer data) -> gpointer {
                auto* followers = static_cast<GMainContext*>(data);
                g_main_context_push_thread_default(followers);
                for (;;)
                    g_main_context_iteration(followers, TRUE);
                return nullptr;
            },
            made));
        return made;
    }();
    return context;
}

// How a prompt given up ended after all: the user allowed it or turned it down, or the keyring that
// showed it left the bus (quit or crashed), the question gone with it.
enum class SecretKeyringLate { allowed, turnedDown, gone };

// A prompt given up, followed until it completes, the keyring daemon that showed it goes, or a day
// has passed. Heard only from that daemon: another one started since numbers its prompts afresh.
struct SecretKeyringFollowing {
    GDBusConnection* bus;
    std::string prompt;
    // The unique name of the daemon that showed it; empty when it couldn't be told.
    std::string owner;
    std::function<void(SecretKeyringLate)> told;
    guint subscription = 0;
    guint leaving = 0;
    GSource* limit = nullptr;

    // On the followers' thread; the subscription's end frees this.
    void end() {
        if (limit) {
            g_source_destroy(limit);
            g_source_unref(std::exchange(limit, nullptr));
        }
        if (leaving)
            g_dbus_connection_signal_unsubscribe(bus, std::exchange(leaving, 0));
        g_dbus_connection_signal_unsubscribe(bus, std::exchange(subscription, 0));
    }
    // On the followers' thread.
    void listen() {
        subscription = g_dbus_connection_signal_subscribe(
            bus, owner.empty() ? secretKeyringName : owner.c_str(), secretKeyringPromptFace, "Completed",
            prompt.c_str(), nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
            [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
               gpointer data) {
                auto* following = static_cast<SecretKeyringFollowing*>(data);
                gboolean dismissed = TRUE;
                if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(bv)")))
                    g_variant_get(parameters, "(bv)", &dismissed, nullptr);
                if (following->told)
                    following->told(dismissed ? SecretKeyringLate::turnedDown : SecretKeyringLate::allowed);
                following->end();
            },
            this,
            [](gpointer data) {
                auto* following = static_cast<SecretKeyringFollowing*>(data);
                g_object_unref(following->bus);
                delete following;
            });
        if (!owner.empty())
            leaving = g_dbus_connection_signal_subscribe(
                bus, "org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                "/org/freedesktop/DBus", owner.c_str(), G_DBUS_SIGNAL_FLAGS_NONE,
                [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                   GVariant* parameters, gpointer data) {
                    auto* following = static_cast<SecretKeyringFollowing*>(data);
                    const gchar* now = nullptr;
                    if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sss)")))
                        g_variant_get(parameters, "(&s&s&s)", nullptr, nullptr, &now);
                    if (now && *now)
                        return;
                    if (following->told)
                        following->told(SecretKeyringLate::gone);
                    following->end();
                },
                this, nullptr);
        limit = g_timeout_source_new_seconds(24 * 60 * 60);
        g_source_set_callback(
            limit,
            [](gpointer data) -> gboolean {
                auto* following = static_cast<SecretKeyringFollowing*>(data);
                g_source_unref(std::exchange(following->limit, nullptr));
                following->end();
                return G_SOURCE_REMOVE;
            },
            this, nullptr);
        g_source_attach(limit, g_main_context_get_thread_default());
    }
};

// Follows the prompt at `prompt`, which the call stopped waiting for: when the keyring completes it
// after all, allowed or turned down, `told` hears which and tells the watchers, who read back what
// the keyring holds. From the call's thread, which goes on once the followers' thread listens;
// heard there.
void secretKeyringFollow(GDBusConnection* bus, const std::string& prompt,
                         std::function<void(SecretKeyringLate)> told) {
    // The hand-over, on this thread's stack until the followers' thread has taken it: the following
    // itself may be gone by the time this thread looks again.
    struct Handing {
        SecretKeyringFollowing* following = nullptr;
        std::mutex guard;
        std::condition_variable taken;
        bool listening = false;
    } handing;
    handing.following = new SecretKeyringFollowing{G_DBUS_CONNECTION(g_object_ref(bus)), prompt,
                                                   secretKeyringOwner(), std::move(told)};
    std::unique_lock<std::mutex> lock(handing.guard);
    g_main_context_invoke(
        secretKeyringFollowers(),
        [](gpointer data) -> gboolean {
            auto* handing = static_cast<Handing*>(data);
            const std::lock_guard<std::mutex> locked(handing->guard);
            handing->following->listen();
            handing->listening = true;
            handing->taken.notify_all();
            return G_SOURCE_REMOVE;
        },
        &handing);
    // Only until the followers' thread takes it, no wait on the keyring.
    handing.taken.wait(lock, [&handing] { return handing.listening; });
}

// What a prompt given up does when the keyring completes it later, once however often that is
// heard. A write or removal question answered either way, or gone with its keyring, is no longer
// open, and the change watchers read back what the keyring holds. An unlock allowed late is an
// unlock; turned down late, the watchers read again, and an item's access (KeePassXC's Access
// Request) is noted as denied rather than as waiting for the user's word. A keyring leaving is
// heard by the watchers as it is.
std::function<void(SecretKeyringLate)>
secretKeyringLateAnswer(const SecretKeyringCall& call, const std::string& prompt,
                        const std::vector<SecretKeyringObject>& objects) {
    auto heard = std::make_shared<std::atomic<bool>>(false);
    if (objects.empty())
        return [heard, prompt, changed = call.changedLater](SecretKeyringLate) {
            if (heard->exchange(true))
                return;
            secretKeyringFollowedAnswered(prompt);
            if (changed)
                changed();
        };
    // A locked collection stays as it was noted, locked.
    std::vector<std::string> denied;
    for (const SecretKeyringObject& object : objects)
        if (secretKeyringItselfRefused(call, object))
            denied.push_back(object.path);
    return [heard, denied, opened = call.opened, changed = call.changedLater](SecretKeyringLate late) {
        if (heard->exchange(true) || late == SecretKeyringLate::gone)
            return;
        if (late == SecretKeyringLate::allowed) {
            if (opened)
                opened();
            return;
        }
        {
            const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
            for (const std::string& path : denied)
                secretKeyringDeclined[path] = SecretKeyringRefusal::denied;
        }
        if (changed)
            changed();
    };
}

// How a wait on a prompt ended, and what the prompt said when it completed.
struct SecretKeyringPrompted {
    SecretKeyringLoop::End end = SecretKeyringLoop::End::done;
    bool completed = false;
    bool dismissed = false;
    // The object it made (a creation's item), when it said one.
    std::string made;
};

// Waits for the prompt at `prompt` to be done with: completed (what it was for done or turned
// down), failed, the objects unlocked meanwhile (in the keyring's own window: KeePassXC never
// completes a prompt whose dialog was closed by its title bar's button), the keyring gone, or a
// collection of theirs gone (deleted, or no longer answering: a database closed); or until the user
// stops waiting, prompting stops or the time limit passes. A prompt given up (the user stopped
// waiting, the time limit) is left open and followed: completed after all, either way, the
// watchers are told. At the quit it is left as it is.
SecretKeyringPrompted secretKeyringAwaitPrompt(SecretKeyringCall& call, const std::string& prompt,
                                               const std::vector<SecretKeyringObject>& objects) {
    struct Waiting {
        bool over = false;
        int polls = 0;
        bool stillLocked = false;
        SecretKeyringPrompted said;
        std::set<std::string> collections;
    };
    auto waiting = std::make_shared<Waiting>();
    for (const SecretKeyringObject& object : objects)
        waiting->collections.insert(secretKeyringCollectionOf(object.path, object.item));
    SecretKeyringLoop& loop = *call.loop;
    const guint completed = g_dbus_connection_signal_subscribe(
        loop.bus(), secretKeyringName, secretKeyringPromptFace, "Completed", prompt.c_str(), nullptr,
        G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer data) {
            auto* waiting = static_cast<Waiting*>(data);
            waiting->over = true;
            waiting->said.completed = true;
            if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(bv)")))
                return;
            gboolean dismissed = false;
            GVariant* result = nullptr;
            g_variant_get(parameters, "(bv)", &dismissed, &result);
            waiting->said.dismissed = dismissed;
            if (g_variant_is_of_type(result, G_VARIANT_TYPE_OBJECT_PATH))
                waiting->said.made = g_variant_get_string(result, nullptr);
            g_variant_unref(result);
        },
        waiting.get(), nullptr);
    const guint deleted = g_dbus_connection_signal_subscribe(
        loop.bus(), secretKeyringName, secretKeyringServiceFace, "CollectionDeleted", secretKeyringPath,
        nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        [](GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
           gpointer data) {
            auto* waiting = static_cast<Waiting*>(data);
            const gchar* path = nullptr;
            if (g_variant_is_of_type(parameters, G_VARIANT_TYPE("(o)")))
                g_variant_get(parameters, "(&o)", &path);
            if (path && waiting->collections.count(path) > 0)
                waiting->over = true;
        },
        waiting.get(), nullptr);
    // The prompt's window is the keyring's to place: no window of ours is named.
    loop.send(prompt.c_str(), secretKeyringPromptFace, "Prompt", g_variant_new("(s)", ""), nullptr, G_MAXINT,
              [waiting](GVariant* reply, GError* error) {
                  if (reply)
                      g_variant_unref(reply);
                  if (error) {
                      // Only an answer cut short by the end of the wait says nothing of the prompt.
                      if (!g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
                          waiting->over = true;
                      g_error_free(error);
                  }
              });
    struct Poll {
        SecretKeyringLoop* loop;
        std::vector<SecretKeyringObject> objects;
        std::shared_ptr<Waiting> waiting;
    };
    GSource* poll = g_timeout_source_new(1000);
    g_source_set_callback(
        poll,
        [](gpointer data) -> gboolean {
            auto* each = static_cast<Poll*>(data);
            const std::shared_ptr<Waiting> waiting = each->waiting;
            if (waiting->polls > 0)
                return G_SOURCE_CONTINUE;
            waiting->polls = int(each->objects.size());
            waiting->stillLocked = false;
            for (const SecretKeyringObject& object : each->objects)
                each->loop->send(
                    object.path.c_str(), "org.freedesktop.DBus.Properties", "Get",
                    g_variant_new("(ss)", object.item ? secretKeyringItemFace : secretKeyringCollectionFace,
                                  "Locked"),
                    G_VARIANT_TYPE("(v)"), 5000, [waiting](GVariant* reply, GError* error) {
                        GVariant* value = nullptr;
                        if (reply) {
                            g_variant_get(reply, "(v)", &value);
                            g_variant_unref(reply);
                        }
                        const bool open = value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) &&
                                          !g_variant_get_boolean(value);
                        if (value)
                            g_variant_unref(value);
                        // The keyring went, or what it was for did: nothing will complete the
                        // prompt.
                        if (secretKeyringGone(error) || (error && error->domain == G_DBUS_ERROR &&
                                                         (error->code == G_DBUS_ERROR_SERVICE_UNKNOWN ||
                                                          error->code == G_DBUS_ERROR_NAME_HAS_NO_OWNER)))
                            waiting->over = true;
                        if (error)
                            g_error_free(error);
                        waiting->stillLocked = waiting->stillLocked || !open;
                        if (--waiting->polls == 0 && !waiting->stillLocked)
                            waiting->over = true;
                    });
            return G_SOURCE_CONTINUE;
        },
        new Poll{&loop, objects, waiting}, [](gpointer data) { delete static_cast<Poll*>(data); });
    g_source_attach(poll, loop.context());
    waiting->said.end = loop.run([&] { return waiting->over; }, secretKeyringWaitLimit);
    g_source_destroy(poll);
    g_source_unref(poll);
    const bool givenUp = waiting->said.end == SecretKeyringLoop::End::ended ||
                         waiting->said.end == SecretKeyringLoop::End::timedOut;
    if (givenUp) {
        if (objects.empty())
            secretKeyringNoteFollowed(prompt);
        const std::function<void(SecretKeyringLate)> told = secretKeyringLateAnswer(call, prompt, objects);
        secretKeyringFollow(loop.bus(), prompt, told);
        // Completed as the wait ended, before the follower listened: heard here.
        while (g_main_context_pending(loop.context()))
            g_main_context_iteration(loop.context(), FALSE);
        if (waiting->said.completed)
            told(waiting->said.dismissed ? SecretKeyringLate::turnedDown : SecretKeyringLate::allowed);
    }
    g_dbus_connection_signal_unsubscribe(loop.bus(), completed);
    g_dbus_connection_signal_unsubscribe(loop.bus(), deleted);
    return waiting->said;
}

// Unlocks what is locked of `objects` with one prompt; false when one stays locked (the prompt
// turned down or given up, nobody to answer it, or what it needs turned down before): those are
// declined, and no later call asks for them again until the user asks to try again.
bool secretKeyringUnlockObjects(SecretKeyringCall& call, const std::vector<SecretKeyringObject>& objects) {
    const auto lockedOf = [&call](const std::vector<SecretKeyringObject>& among) {
        std::vector<SecretKeyringObject> locked;
        for (const SecretKeyringObject& object : among)
            if (secretKeyringLocked(call, object) != std::optional(false))
                locked.push_back(object);
        return locked;
    };
    const std::vector<SecretKeyringObject> locked = lockedOf(objects);
    if (locked.empty())
        return true;
    for (const SecretKeyringObject& object : locked)
        if (const std::optional<SecretKeyringRefusal> cause =
                secretKeyringDeclinedAs(object.path, object.item)) {
            call.refuse(*cause);
            return false;
        }
    if (secretKeyringStopped || secretKeyringUnprompted || call.loop->spent()) {
        // Not asked: an item of an open collection the keyring gives only once the user allows it
        // (KeePassXC's access request for a program it hasn't allowed yet) waits for their word;
        // nothing was turned down.
        call.refuse(secretKeyringItselfRefused(call, locked.front()) ? SecretKeyringRefusal::unasked
                                                                     : SecretKeyringRefusal::locked);
        return false;
    }
    GVariantBuilder paths;
    g_variant_builder_init(&paths, G_VARIANT_TYPE("ao"));
    for (const SecretKeyringObject& object : locked)
        g_variant_builder_add(&paths, "o", object.path.c_str());
    const SecretKeyringLoop::Answer answer =
        call.loop->call(secretKeyringPath, secretKeyringServiceFace, "Unlock", g_variant_new("(ao)", &paths),
                        G_VARIANT_TYPE("(aoo)"));
    SecretKeyringLoop::End end = answer.end;
    if (answer.reply) {
        const gchar* prompt = nullptr;
        g_variant_get_child(answer.reply, 1, "&o", &prompt);
        const std::string waitFor = prompt ? prompt : "/";
        g_variant_unref(answer.reply);
        if (waitFor != "/")
            end = secretKeyringAwaitPrompt(call, waitFor, locked).end;
    } else if (answer.end == SecretKeyringLoop::End::done) {
        call.refuse(secretKeyringGone(answer.error) ? SecretKeyringRefusal::nothingOpen
                                                    : SecretKeyringRefusal::failed);
        secretKeyringFailed(answer.error);
        return false;
    }
    if (end == SecretKeyringLoop::End::stopped) {
        call.refuse(SecretKeyringRefusal::locked);
        return false;
    }
    // Stopped waiting for: as turned down, whatever the keyring does with its prompt later.
    const std::vector<SecretKeyringObject> left =
        end == SecretKeyringLoop::End::ended ? locked : lockedOf(locked);
    if (left.size() < locked.size())
        call.unlockedSome = true;
    if (left.empty())
        return true;
    // Turned down only where the keyring answered so; a wait given up (the user stopped waiting,
    // the time limit) leaves what it was for as it was, locked or waiting for the user's word,
    // whatever the keyring does with it later.
    const SecretKeyringRefusal cause =
        end == SecretKeyringLoop::End::done              ? secretKeyringRefusalOf(call, left.front())
        : secretKeyringItselfRefused(call, left.front()) ? SecretKeyringRefusal::unasked
                                                         : SecretKeyringRefusal::locked;
    call.refuse(cause);
    secretKeyringDecline(call, left, cause);
    return false;
}

// The objects among libsecret's item or collection proxies.
std::vector<SecretKeyringObject> secretKeyringObjects(GList* proxies) {
    std::vector<SecretKeyringObject> objects;
    for (GList* each = proxies; each; each = each->next)
        objects.push_back(
            {g_dbus_proxy_get_object_path(G_DBUS_PROXY(each->data)), SECRET_IS_ITEM(each->data)});
    return objects;
}

bool secretKeyringUnlocked(SecretKeyringCall& call, GList* proxies) {
    return secretKeyringUnlockObjects(call, secretKeyringObjects(proxies));
}

bool secretKeyringIsDeclinedItem(SecretItem* item) {
    return secret_item_get_locked(item) &&
           secretKeyringIsDeclined(g_dbus_proxy_get_object_path(G_DBUS_PROXY(item)), true);
}

// Whether the keyring is as it was when a search of it went unanswered.
bool secretKeyringStillUnanswered(const SecretKeyringSurvey& survey) {
    const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
    if (secretKeyringUnansweredIn && *secretKeyringUnansweredIn != survey.state)
        secretKeyringUnansweredIn.reset();
    return secretKeyringUnansweredIn.has_value();
}

void secretKeyringNoteUnanswered(const SecretKeyringSurvey& survey) {
    const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
    secretKeyringUnansweredIn = survey.state;
}

// The items for a service and account in the collections a search can see into (all of them with
// one request when none hides its items), locked ones too, without unlocking anything. None when
// the search failed or went unanswered (then no call searches again while the keyring stays so).
std::optional<GList*> secretKeyringSearch(SecretKeyringCall& call, const SecretKeyringSurvey& survey,
                                          const QByteArray& serviceText, const QByteArray& accountText) {
    const auto attributes = [&] {
        GVariantBuilder builder;
        g_variant_builder_init(&builder, G_VARIANT_TYPE("a{ss}"));
        g_variant_builder_add(&builder, "{ss}", "service", serviceText.constData());
        g_variant_builder_add(&builder, "{ss}", "account", accountText.constData());
        return g_variant_new("(a{ss})", &builder);
    };
    std::vector<std::string> paths;
    const auto answered = [&](const SecretKeyringLoop::Answer& answer) {
        if (answer.reply)
            return true;
        const bool unanswered =
            answer.end != SecretKeyringLoop::End::done ||
            (answer.error && g_error_matches(answer.error, G_IO_ERROR, G_IO_ERROR_TIMED_OUT));
        if (unanswered)
            secretKeyringNoteUnanswered(survey);
        // A search left waiting is one KeePassXC keeps for its own unlock dialog.
        call.refuse(unanswered ? SecretKeyringRefusal::locked : SecretKeyringRefusal::failed);
        secretKeyringFailed(answer.error);
        return false;
    };
    const auto take = [&paths](GVariant* list) {
        GVariantIter each;
        g_variant_iter_init(&each, list);
        const gchar* path = nullptr;
        while (g_variant_iter_next(&each, "&o", &path))
            paths.emplace_back(path);
    };
    if (survey.hiding().empty()) {
        const SecretKeyringLoop::Answer answer =
            call.loop->call(secretKeyringPath, secretKeyringServiceFace, "SearchItems", attributes(),
                            G_VARIANT_TYPE("(aoao)"));
        if (!answered(answer))
            return std::nullopt;
        GVariant* unlocked = g_variant_get_child_value(answer.reply, 0);
        GVariant* locked = g_variant_get_child_value(answer.reply, 1);
        take(unlocked);
        take(locked);
        g_variant_unref(unlocked);
        g_variant_unref(locked);
        g_variant_unref(answer.reply);
    } else {
        for (const SecretKeyringCollection& collection : survey.collections) {
            if (collection.hides())
                continue;
            const SecretKeyringLoop::Answer answer =
                call.loop->call(collection.path.c_str(), secretKeyringCollectionFace, "SearchItems",
                                attributes(), G_VARIANT_TYPE("(ao)"));
            if (!answered(answer))
                return std::nullopt;
            GVariant* found = g_variant_get_child_value(answer.reply, 0);
            take(found);
            g_variant_unref(found);
            g_variant_unref(answer.reply);
        }
    }
    GList* items = nullptr;
    for (const std::string& path : paths) {
        GError* error = nullptr;
        SecretItem* item =
            secret_item_new_for_dbus_path_sync(call.service, path.c_str(), SECRET_ITEM_NONE, nullptr, &error);
        // One gone since the search is no copy.
        if (error)
            g_error_free(error);
        if (item)
            items = g_list_append(items, item);
    }
    return items;
}

// What a look-up found: the items, none when the keyring can't say.
struct SecretKeyringFound {
    std::optional<GList*> items;
    // Nothing found, while a locked collection that lists nothing may hold it (the default
    // collection open).
    bool mayBeHidden = false;
};

// The collections locked that open without a prompt (a keyring with no password, which GNOME
// Keyring shows locked from its start until asked to unlock) are asked to, before anything is
// judged hidden in them; a prompt the others would need is dismissed unshown (no prompter has seen
// it, so nothing is withdrawn: a locked KeePassXC database shows nothing for it, and asks and
// unlocks as before). Once per collection while it stays locked. True when one opened.
bool secretKeyringOpenQuietly(SecretKeyringCall& call, const SecretKeyringSurvey& survey) {
    const std::string daemon = survey.state.substr(0, survey.state.find('\n'));
    std::vector<std::string> asking;
    {
        const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
        for (const SecretKeyringCollection& collection : survey.collections) {
            const std::string key = daemon + '\n' + collection.path;
            if (!collection.locked)
                secretKeyringTriedQuietly.erase(key);
            else if (secretKeyringTriedQuietly.insert(key).second)
                asking.push_back(collection.path);
        }
    }
    if (asking.empty() || call.loop->spent())
        return false;
    GVariantBuilder paths;
    g_variant_builder_init(&paths, G_VARIANT_TYPE("ao"));
    for (const std::string& path : asking)
        g_variant_builder_add(&paths, "o", path.c_str());
    const SecretKeyringLoop::Answer answer =
        call.loop->call(secretKeyringPath, secretKeyringServiceFace, "Unlock", g_variant_new("(ao)", &paths),
                        G_VARIANT_TYPE("(aoo)"));
    if (!answer.reply) {
        if (answer.error)
            g_error_free(answer.error);
        return false;
    }
    GVariant* unlocked = g_variant_get_child_value(answer.reply, 0);
    const bool opened = g_variant_n_children(unlocked) > 0;
    g_variant_unref(unlocked);
    const gchar* prompt = nullptr;
    g_variant_get_child(answer.reply, 1, "&o", &prompt);
    if (prompt && std::strcmp(prompt, "/") != 0) {
        const SecretKeyringLoop::Answer dismissed =
            call.loop->call(prompt, secretKeyringPromptFace, "Dismiss", g_variant_new("()"), nullptr);
        if (dismissed.reply)
            g_variant_unref(dismissed.reply);
        if (dismissed.error)
            g_error_free(dismissed.error);
    }
    g_variant_unref(answer.reply);
    if (opened)
        call.unlockedSome = true;
    return opened;
}

// The items for a service and account in every collection, locked ones too. A collection locked
// that opens without a prompt is opened first. One that stays locked and lists nothing is never
// searched (a search can't see into it, and KeePassXC never answers one once its own unlock dialog
// is closed): when nothing is found elsewhere, it is asked to unlock first, with one prompt for all
// (`mayUnlock`), and searched once open; while the default collection is open nothing is asked
// (but for findHidden()), and the answer is nothing found that may be hidden. None when the keyring can't
// say: the search failed, or it found nothing while such a collection stays locked (its unlock turned down
// now or before). With no collection at all (KeePassXC with no database open) nothing is searched: its search
// waits on a dialog of its own that may never show.
SecretKeyringFound secretKeyringLookup(SecretKeyringCall& call, const QByteArray& serviceText,
                                       const QByteArray& accountText, bool mayUnlock) {
    const bool prompting = mayUnlock && !secretKeyringUnprompted && !secretKeyringStopped;
    // Why a survey can't be made: the user stopped waiting, or an error.
    const auto unsurveyed = [&call]() -> SecretKeyringFound {
        call.refuse(call.loop->spent() ? SecretKeyringRefusal::locked : SecretKeyringRefusal::failed);
        return {};
    };
    // Nothing to unlock or search: said so, whatever was met before (a prompt whose collection went).
    const auto nothingOpen = [&call]() -> SecretKeyringFound {
        call.why = SecretKeyringRefusal::nothingOpen;
        return {};
    };
    std::optional<SecretKeyringSurvey> survey = secretKeyringSurvey(call);
    if (!survey)
        return unsurveyed();
    if (survey->collections.empty())
        return nothingOpen();
    if (secretKeyringOpenQuietly(call, *survey)) {
        survey = secretKeyringSurvey(call);
        if (!survey)
            return unsurveyed();
    }
    if (secretKeyringStillUnanswered(*survey)) {
        call.refuse(SecretKeyringRefusal::locked);
        return {};
    }
    bool asked = false;
    // Searched again only while collections open as it runs, and not for ever.
    for (int round = 0; round < 4; ++round) {
        const std::optional<GList*> items = secretKeyringSearch(call, *survey, serviceText, accountText);
        if (!items || *items)
            return {items};
        std::optional<SecretKeyringSurvey> now = secretKeyringSurvey(call);
        if (!now)
            return unsurveyed();
        if (now->collections.empty())
            return nothingOpen();
        // A collection the search couldn't see into opened as it ran: its nothing isn't the
        // answer, a search now is.
        if (!now->seenIn(*survey)) {
            survey = std::move(now);
            continue;
        }
        const std::vector<std::string> hiding = now->hiding();
        if (hiding.empty())
            return {items};
        if (now->defaultOpen && !secretKeyringHiddenToo)
            return {items, true};
        std::vector<SecretKeyringObject> asking;
        for (const std::string& path : hiding)
            if (!secretKeyringIsDeclined(path, false))
                asking.push_back({path, false});
        if (asked || !prompting || asking.empty()) {
            call.refuse(SecretKeyringRefusal::locked);
            return {};
        }
        asked = true;
        secretKeyringUnlockObjects(call, asking);
        survey = secretKeyringSurvey(call);
        if (!survey)
            return unsurveyed();
        if (survey->collections.empty())
            return nothingOpen();
        if (survey->seenIn(*now)) {
            call.refuse(SecretKeyringRefusal::locked);
            return {};
        }
    }
    // Collections kept opening as it searched: no answer to stand by.
    call.refuse(SecretKeyringRefusal::failed);
    return {};
}

// Of the items found, the one to read first and write: an unlocked one before a locked one, so a
// copy in a locked collection is only unlocked when it is all there is; then the one changed last.
GList* secretKeyringChosen(GList* items) {
    GList* chosen = items;
    for (GList* each = items; each; each = each->next) {
        auto* item = SECRET_ITEM(each->data);
        auto* best = SECRET_ITEM(chosen->data);
        const bool locked = secret_item_get_locked(item);
        const bool bestLocked = secret_item_get_locked(best);
        if (locked != bestLocked ? !locked : secret_item_get_modified(item) > secret_item_get_modified(best))
            chosen = each;
    }
    return chosen;
}

// The item's secret, unlocking it first; none when it stays locked or can't be read.
std::optional<QByteArray> secretKeyringSecret(SecretKeyringCall& call, SecretItem* item) {
    GList one{item, nullptr, nullptr};
    if (!secretKeyringUnlocked(call, &one))
        return std::nullopt;
    GError* error = nullptr;
    const gboolean loaded = secret_item_load_secret_sync(item, nullptr, &error);
    // Open, and still not given: the keyring's own refusal of the item.
    if (error)
        call.refuse(g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_ACCESS_DENIED) ||
                            g_error_matches(error, SECRET_ERROR, SECRET_ERROR_IS_LOCKED)
                        ? SecretKeyringRefusal::denied
                        : SecretKeyringRefusal::failed);
    SecretValue* value = secretKeyringFailed(error) || !loaded ? nullptr : secret_item_get_secret(item);
    if (!value) {
        call.refuse(SecretKeyringRefusal::failed);
        return std::nullopt;
    }
    gsize length = 0;
    const gchar* bytes = secret_value_get(value, &length);
    QByteArray data(bytes, qsizetype(length));
    secret_value_unref(value);
    return data;
}

// The path of the item the last store() on this thread wrote, for its read back.
thread_local std::string secretKeyringWritten;

// The paths of the copies the last find() on this thread read for a service and account (tab
// separated): what a write of their merge, read back, replaces.
thread_local std::map<std::string, std::vector<std::string>> secretKeyringReadCopies;

std::string secretKeyringKey(const QString& service, const QString& account) {
    return (service + QLatin1Char('\t') + account).toStdString();
}

// Whether a keyring with no password, which keeps its file as text, reads the secret back as it
// is: one that is UTF-8 text is written raw (anything else as hex), so a line break in it makes
// the whole file unreadable at the daemon's next start, and a backslash before "n", "t", "r",
// "s" or another backslash is read back as an escape.
bool secretKeyringKeepsAsText(const QByteArray& data) {
    if (!g_utf8_validate(data.constData(), data.size(), nullptr))
        return true;
    for (qsizetype i = 0; i < data.size(); ++i) {
        const char c = data.at(i);
        if (c == '\n' || c == '\r')
            return false;
        if (c == '\\' && i + 1 < data.size() && QByteArrayView("ntrs\\").contains(data.at(i + 1)))
            return false;
    }
    return true;
}

// The secret as the Secret Service takes it, in the call's session (opened when there is none);
// none when no session can be had.
GVariant* secretKeyringEncoded(SecretKeyringCall& call, SecretValue* value) {
    GError* error = nullptr;
    if (!secret_service_ensure_session_sync(call.service, nullptr, &error) || secretKeyringFailed(error))
        return nullptr;
    return g_variant_ref_sink(secret_service_encode_dbus_secret(call.service, value));
}

// A request that the keyring may answer with a prompt (KeePassXC asks before a removal, and
// answers a creation with one), sent and waited for as an unlock is: until it is answered, the user
// stops waiting, prompting stops or the time limit passes. The prompt's path, "/" when none came;
// none when it failed or wasn't answered.
std::optional<std::string> secretKeyringAsk(SecretKeyringCall& call, const char* path, const char* face,
                                            const char* method, GVariant* parameters,
                                            const GVariantType* replyType, std::string* made = nullptr,
                                            bool* gone = nullptr) {
    const SecretKeyringLoop::Answer answer =
        call.loop->call(path, face, method, parameters, replyType, G_MAXINT, secretKeyringWaitLimit);
    if (answer.end != SecretKeyringLoop::End::done)
        secretKeyringLeftAsking = true;
    if (!answer.reply) {
        if (gone)
            *gone = secretKeyringGone(answer.error);
        secretKeyringFailed(answer.error);
        return std::nullopt;
    }
    std::string prompt = "/";
    const gsize children = g_variant_n_children(answer.reply);
    for (gsize child = 0; child < children; ++child) {
        const gchar* object = nullptr;
        g_variant_get_child(answer.reply, child, "&o", &object);
        // The last path is the prompt; one before it is what was made.
        if (child + 1 == children)
            prompt = object;
        else if (made)
            *made = object;
    }
    g_variant_unref(answer.reply);
    return prompt;
}

// Asks as above and waits on the prompt that comes: true when the keyring did what was asked (no
// prompt, or one completed and not turned down). `made`: the object the request or its prompt made.
bool secretKeyringAskPrompted(SecretKeyringCall& call, const char* path, const char* face, const char* method,
                              GVariant* parameters, const GVariantType* replyType,
                              std::string* made = nullptr, bool* gone = nullptr) {
    const std::optional<std::string> prompt =
        secretKeyringAsk(call, path, face, method, parameters, replyType, made, gone);
    if (!prompt)
        return false;
    if (*prompt == "/")
        return true;
    // Given up and not answered as the wait ended, the prompt is left open and followed: the
    // keyring may yet carry it out.
    const SecretKeyringPrompted prompted = secretKeyringAwaitPrompt(call, *prompt, {});
    if (made && !prompted.made.empty())
        *made = prompted.made;
    return prompted.end == SecretKeyringLoop::End::done && prompted.completed && !prompted.dismissed;
}

// Deletes the item at `path`; true when it is gone (already gone too).
bool secretKeyringDelete(SecretKeyringCall& call, const std::string& path) {
    bool gone = false;
    return secretKeyringAskPrompted(call, path.c_str(), secretKeyringItemFace, "Delete", g_variant_new("()"),
                                    G_VARIANT_TYPE("(o)"), nullptr, &gone) ||
           gone;
}

// Replaces the secret of the item at `path`.
bool secretKeyringSetSecret(SecretKeyringCall& call, const char* path, SecretValue* value) {
    GVariant* secret = secretKeyringEncoded(call, value);
    if (!secret)
        return false;
    const std::optional<std::string> answered = secretKeyringAsk(
        call, path, secretKeyringItemFace, "SetSecret", g_variant_new("(@(oayays))", secret), nullptr);
    g_variant_unref(secret);
    return answered.has_value();
}

// Adds an item to the collection at `collection`, labelled and with the attributes, schema name
// among them, that libsecret gives an item of the schema; its path, none when it wasn't made.
std::optional<std::string> secretKeyringCreate(SecretKeyringCall& call, const char* collection,
                                               const QByteArray& serviceText, const QByteArray& accountText,
                                               const QByteArray& labelText, SecretValue* value) {
    GVariant* secret = secretKeyringEncoded(call, value);
    if (!secret)
        return std::nullopt;
    GVariantBuilder attributes;
    g_variant_builder_init(&attributes, G_VARIANT_TYPE("a{ss}"));
    g_variant_builder_add(&attributes, "{ss}", "service", serviceText.constData());
    g_variant_builder_add(&attributes, "{ss}", "account", accountText.constData());
    g_variant_builder_add(&attributes, "{ss}", "xdg:schema", secretKeyringSchema()->name);
    GVariantBuilder properties;
    g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Item.Label",
                          g_variant_new_string(labelText.constData()));
    g_variant_builder_add(&properties, "{sv}", "org.freedesktop.Secret.Item.Attributes",
                          g_variant_builder_end(&attributes));
    std::string made;
    const bool done = secretKeyringAskPrompted(call, collection, secretKeyringCollectionFace, "CreateItem",
                                               g_variant_new("(a{sv}@(oayays)b)", &properties, secret, TRUE),
                                               G_VARIANT_TYPE("(oo)"), &made);
    g_variant_unref(secret);
    if (!done || made.empty() || made == "/")
        return std::nullopt;
    return made;
}

// A refusal of the call's, told with its cause.
Keyring::Found secretKeyringRefused(const SecretKeyringCall& call, bool missing) {
    Keyring::Found found{Keyring::Outcome::refused, {}, missing};
    found.refusal = call.refusal();
    return found;
}

} // namespace

Keyring::Found SecretKeyring::find(const QString& service, const QString& account) {
    SecretKeyringCall call(announcing(), endedSinceAsked(), announcingChange());
    if (!call.service)
        return secretKeyringRefused(call, !secretKeyringStopped && secretKeyringMissing);
    const SecretKeyringFound looked = secretKeyringLookup(call, service.toUtf8(), account.toUtf8(), true);
    if (!looked.items)
        return secretKeyringRefused(call, secretKeyringMissing);
    GList* const items = *looked.items;
    secretKeyringReadCopies.erase(secretKeyringKey(service, account));
    if (!items) {
        Found none{Outcome::notFound, {}};
        none.mayBeHidden = looked.mayBeHidden;
        return none;
    }
    // Every copy that is open is read (another tool's, an older run's, one in another collection);
    // the locked ones only when no copy is open, with one prompt for all, and those whose unlock
    // was turned down not at all.
    auto* first = SECRET_ITEM(secretKeyringChosen(items)->data);
    GList* reading = nullptr;
    for (GList* each = items; each; each = each->next) {
        auto* item = SECRET_ITEM(each->data);
        if (!secret_item_get_locked(first) && secret_item_get_locked(item))
            continue;
        if (!secretKeyringIsDeclinedItem(item))
            reading = g_list_append(reading, item);
        // Turned down before: the item itself (its collection open), or its collection.
        else
            call.refuse(secretKeyringDeclinedAs(g_dbus_proxy_get_object_path(G_DBUS_PROXY(item)), true)
                            .value_or(Found::Refusal::locked));
    }
    std::vector<std::pair<guint64, std::pair<std::string, QByteArray>>> copies;
    if (reading && secretKeyringUnlocked(call, reading))
        for (GList* each = reading; each; each = each->next)
            if (const std::optional<QByteArray> data = secretKeyringSecret(call, SECRET_ITEM(each->data)))
                copies.push_back({secret_item_get_modified(SECRET_ITEM(each->data)),
                                  {g_dbus_proxy_get_object_path(G_DBUS_PROXY(each->data)), *data}});
    g_list_free(reading);
    secretKeyringFree(items);
    if (copies.empty())
        return secretKeyringRefused(call, false);
    std::stable_sort(copies.begin(), copies.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Found found{Outcome::found, copies.back().second.second};
    if (copies.size() > 1) {
        std::vector<std::string>& paths = secretKeyringReadCopies[secretKeyringKey(service, account)];
        for (const auto& copy : copies) {
            found.copies.append(copy.second.second);
            paths.push_back(copy.second.first);
        }
    }
    return found;
}

Keyring::Found SecretKeyring::findUnprompted(const QString& service, const QString& account) {
    const bool before = std::exchange(secretKeyringUnprompted, true);
    Found found = find(service, account);
    secretKeyringUnprompted = before;
    return found;
}

Keyring::Found SecretKeyring::findHidden(const QString& service, const QString& account) {
    const bool before = std::exchange(secretKeyringHiddenToo, true);
    Found found = find(service, account);
    secretKeyringHiddenToo = before;
    return found;
}

void SecretKeyring::dropOtherCopies(const QString& service, const QString& account) {
    const auto read = secretKeyringReadCopies.find(secretKeyringKey(service, account));
    if (read == secretKeyringReadCopies.end())
        return;
    const std::vector<std::string> paths = std::move(read->second);
    secretKeyringReadCopies.erase(read);
    SecretKeyringCall call(announcing(), endedSinceAsked(), announcingChange());
    if (!call.service)
        return;
    // One left (locked, its removal turned down) is read and merged again the next time.
    for (const std::string& path : paths)
        if (path != secretKeyringWritten)
            secretKeyringDelete(call, path);
}

Keyring::Found SecretKeyring::readBack(const QString&, const QString&) {
    // The item written, never what a search finds first: another copy may sit beside it. Nothing
    // written, nothing to read back.
    const std::string path = secretKeyringWritten;
    if (path.empty()) {
        Found none{Outcome::refused, {}};
        none.refusal = Found::Refusal::failed;
        return none;
    }
    SecretKeyringCall call(announcing(), endedSinceAsked(), announcingChange());
    if (!call.service)
        return secretKeyringRefused(call, false);
    GError* error = nullptr;
    SecretItem* item =
        secret_item_new_for_dbus_path_sync(call.service, path.c_str(), SECRET_ITEM_NONE, nullptr, &error);
    const bool reached = !secretKeyringFailed(error) && item;
    if (!reached)
        call.refuse(Found::Refusal::failed);
    const std::optional<QByteArray> data = reached ? secretKeyringSecret(call, item) : std::nullopt;
    if (item)
        g_object_unref(item);
    if (!data)
        return secretKeyringRefused(call, false);
    return {Outcome::found, *data};
}

// The write or removal of the item about to be made on this thread, while it lives: what it leaves
// open is noted as the item's as it ends.
class SecretKeyringAskingScope {
public:
    SecretKeyringAskingScope(const QString& service, const QString& account) {
        secretKeyringAskedAbout = secretKeyringKey(service, account);
        secretKeyringLeftAsking = false;
        secretKeyringFollowedNow = false;
    }
    ~SecretKeyringAskingScope() { secretKeyringAskedAbout.clear(); }
    SecretKeyringAskingScope(const SecretKeyringAskingScope&) = delete;
    SecretKeyringAskingScope& operator=(const SecretKeyringAskingScope&) = delete;

    // Notes whether the call left the item asked about; `done` as the call answered.
    static bool noted(bool done) {
        const std::lock_guard<std::mutex> lock(secretKeyringAskingGuard);
        // A later request answered (taken or turned down) tells no more of one left open before;
        // one followed is as its follower left it.
        if (done || (!secretKeyringLeftAsking && !secretKeyringFollowedNow)) {
            secretKeyringAskingAbout.erase(secretKeyringAskedAbout);
        } else if (secretKeyringLeftAsking) {
            SecretKeyringAsking& asking = secretKeyringAskingAbout[secretKeyringAskedAbout];
            if (!secretKeyringFollowedNow)
                asking.prompts.clear();
            asking.unanswered = true;
        }
        return done;
    }
};

bool SecretKeyring::store(const QString& service, const QString& account, const QString& label,
                          const QByteArray& data) {
    const SecretKeyringAskingScope asking(service, account);
    return SecretKeyringAskingScope::noted(storeAsked(service, account, label, data));
}

bool SecretKeyring::isAsking(const QString& service, const QString& account) const {
    const std::lock_guard<std::mutex> lock(secretKeyringAskingGuard);
    return secretKeyringAskingAbout.count(secretKeyringKey(service, account)) > 0;
}

bool SecretKeyring::storeAsked(const QString& service, const QString& account, const QString& label,
                               const QByteArray& data) {
    secretKeyringWritten.clear();
    if (!secretKeyringKeepsAsText(data))
        return false;
    SecretKeyringCall call(announcing(), endedSinceAsked(), announcingChange());
    if (!call.service)
        return false;
    const QByteArray serviceText = service.toUtf8();
    const QByteArray accountText = account.toUtf8();
    const QByteArray labelText = label.toUtf8();
    // Never a write over what couldn't be looked at: a locked keyring may hide the item. One that
    // may hide it while the default collection is open doesn't stop a new item there: a copy it
    // turns out to hold is merged when read.
    const SecretKeyringFound looked = secretKeyringLookup(call, serviceText, accountText, true);
    if (!looked.items)
        return false;
    GList* const items = *looked.items;
    SecretValue* value = secret_value_new(data.constData(), data.size(), "application/octet-stream");
    GError* error = nullptr;
    bool stored = false;
    if (items) {
        // Written where it lives, whichever collection that is.
        auto* item = SECRET_ITEM(secretKeyringChosen(items)->data);
        GList one{item, nullptr, nullptr};
        if (secretKeyringUnlocked(call, &one)) {
            stored = secretKeyringSetSecret(call, g_dbus_proxy_get_object_path(G_DBUS_PROXY(item)), value);
            if (stored) {
                gchar* current = secret_item_get_label(item);
                if (!current || labelText != current)
                    stored = secret_item_set_label_sync(item, labelText.constData(), nullptr, &error) &&
                             !secretKeyringFailed(std::exchange(error, nullptr));
                g_free(current);
            }
            if (stored)
                secretKeyringWritten = g_dbus_proxy_get_object_path(G_DBUS_PROXY(item));
        }
    } else {
        // A new item goes into the default collection, unlocked first with one prompt.
        SecretCollection* collection = secret_collection_for_alias_sync(
            call.service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error);
        if (!secretKeyringFailed(std::exchange(error, nullptr)) && collection) {
            GList one{collection, nullptr, nullptr};
            if (secretKeyringUnlocked(call, &one)) {
                const std::optional<std::string> made =
                    secretKeyringCreate(call, g_dbus_proxy_get_object_path(G_DBUS_PROXY(collection)),
                                        serviceText, accountText, labelText, value);
                stored = made.has_value();
                if (made)
                    secretKeyringWritten = *made;
            }
        }
        if (collection)
            g_object_unref(collection);
    }
    secret_value_unref(value);
    secretKeyringFree(items);
    return stored;
}

bool SecretKeyring::remove(const QString& service, const QString& account) {
    const SecretKeyringAskingScope asking(service, account);
    return SecretKeyringAskingScope::noted(removeAsked(service, account));
}

bool SecretKeyring::removeAsked(const QString& service, const QString& account) {
    SecretKeyringCall call(announcing(), endedSinceAsked(), announcingChange());
    if (!call.service)
        return false;
    const SecretKeyringFound looked = secretKeyringLookup(call, service.toUtf8(), account.toUtf8(), true);
    if (!looked.items)
        return false;
    GList* const items = *looked.items;
    // A locked item stays, and says so: one prompt for all of them. A removal the keyring asks
    // about is waited on as an unlock is.
    bool removed = secretKeyringUnlocked(call, items);
    for (GList* each = items; removed && each; each = each->next)
        removed = secretKeyringDelete(call, g_dbus_proxy_get_object_path(G_DBUS_PROXY(each->data)));
    secretKeyringFree(items);
    return removed;
}

std::optional<QString> SecretKeyring::label(const QString& service, const QString& account) {
    SecretKeyringCall call(announcing(), endedSinceAsked(), announcingChange());
    if (!call.service)
        return std::nullopt;
    const SecretKeyringFound looked = secretKeyringLookup(call, service.toUtf8(), account.toUtf8(), false);
    if (!looked.items)
        return std::nullopt;
    GList* const found = *looked.items;
    std::optional<QString> label;
    if (found) {
        auto* item = SECRET_ITEM(secretKeyringChosen(found)->data);
        gchar* text = secretKeyringIsDeclinedItem(item) ? nullptr : secret_item_get_label(item);
        if (text) {
            label = QString::fromUtf8(text);
            g_free(text);
        }
    }
    secretKeyringFree(found);
    return label;
}

bool SecretKeyring::relabel(const QString& service, const QString& account, const QString& label) {
    SecretKeyringCall call(announcing(), endedSinceAsked(), announcingChange());
    if (!call.service)
        return false;
    // Found without unlocking: a locked item refuses the change rather than prompting for it.
    const SecretKeyringFound looked = secretKeyringLookup(call, service.toUtf8(), account.toUtf8(), false);
    if (!looked.items)
        return false;
    GList* const found = *looked.items;
    bool relabelled = found != nullptr;
    const QByteArray text = label.toUtf8();
    for (GList* entry = found; entry; entry = entry->next) {
        auto* item = SECRET_ITEM(entry->data);
        gchar* current = secret_item_get_label(item);
        const bool same = current && text == current;
        g_free(current);
        if (same)
            continue;
        // One whose unlock was turned down isn't asked.
        if (secretKeyringIsDeclinedItem(item)) {
            relabelled = false;
            continue;
        }
        GError* error = nullptr;
        const gboolean set = secret_item_set_label_sync(item, text.constData(), nullptr, &error);
        if (secretKeyringFailed(error) || !set)
            relabelled = false;
    }
    secretKeyringFree(found);
    return relabelled;
}

void SecretKeyring::stopPrompting() {
    secretKeyringStopped = true;
    secretKeyringWakeCalls();
}

void SecretKeyring::askAgain() {
    const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
    secretKeyringDeclined.clear();
    secretKeyringUnansweredIn.reset();
    secretKeyringTriedQuietly.clear();
}

bool SecretKeyring::isUnlockDeclined() const {
    const std::lock_guard<std::mutex> lock(secretKeyringDeclinedGuard);
    return !secretKeyringDeclined.empty();
}

void SecretKeyring::endCallsWaiting() {
    // Each looks at whether it was asked before the stop as it wakes.
    secretKeyringWakeCalls();
}

std::function<bool()> SecretKeyring::endedSinceAsked() const {
    return [this, asked = stopsWhenAsked()] { return stops() != asked; };
}

int SecretKeyring::promptWaitLimit() {
    return secretKeyringWaitLimit;
}

void SecretKeyring::setPromptWaitLimit(int milliseconds) {
    secretKeyringWaitLimit = milliseconds;
}

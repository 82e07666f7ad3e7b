/*
 * Tests the service container with its built-in services, with small documents of fake services,
 * and as a bare parameter table and definition type. In the fixture tests a compact entry list
 * becomes a JSON services document, the fixture registers a recording factory for its class names,
 * and init() checks the document and creates the autoload services. The order of construction is
 * then read from the fixture's log and the resolved arguments from the fakes themselves. Classes,
 * services and settings are handed over before init(), because a services document set afterwards
 * is ignored.
 */
#include "core/di/ServiceContainerBuilder.h"
#include "core/di/ServiceContainerDependencies.h"
#include "core/services/events/EventManager.h"
#include "core/services/localization/LocalizationService.h"
#include "core/services/promos/PromosManager.h"
#include "core/settings/Settings.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using game::core::di::ArgumentValue;
using game::core::di::ServiceClassNotFoundError;
using game::core::di::ServiceClassRegistry;
using game::core::di::ServiceContainerBuilder;
using game::core::di::ServiceContainerError;
using game::core::di::ServiceDefinition;
using platform::Object;

namespace {

// A service of the tests: it remembers the arguments it was made with.
struct FakeService : game::core::di::Service {
    std::string className;
    // Kept in the order of the definition. A service argument holds the shared instance, so tests
    // can compare it by pointer with what get() returns.
    std::vector<ArgumentValue> arguments;
};

// Services documents written compactly: {id, [argument ids], autoload}.
struct Entry {
    // Also decides the class name: document() writes "fake." + id, so id "a" asks for class
    // "fake.a".
    std::string id;
    // Ids of other services, not literals. Literal arguments have to be patched into the JSON
    // afterwards.
    std::vector<std::string> arguments;
    // On by default, so {"a", {}} is created by init(), while {"a", {}, false} waits for its first
    // lookup or for a service that needs it.
    bool autoload = true;
};

// Keeps the order of the entries, which matters because init() creates autoload services in
// document order. For example, {"a", {"b"}} becomes id "a", class "fake.a" and one argument {type
// "service", value "b"}. Duplicate ids and unknown argument ids pass through unchecked, since some
// tests need them.
Object document(const std::vector<Entry>& entries) {
    Object doc = Object::array();
    for (const auto& e : entries) {
        Object args = Object::array();
        for (const auto& a : e.arguments)
            args.push_back({{"type", "service"}, {"value", a}});
        doc.push_back({{"id", e.id},
                       {"className", "fake." + e.id},
                       {"unique", true},
                       {"autoload", e.autoload},
                       {"arguments", args}});
    }
    return doc;
}

// Holds the construction log shared by the builders of one test. GoogleTest makes a new fixture
// object per test, so the log starts empty, and a test that makes a second builder clears it by
// hand.
class ServiceContainerBuilderTest : public ::testing::Test {
protected:
    // A builder over `doc` whose classes are fakes named "fake.<id>" for every id in `doc`
    // (and those in `extraClasses`); every construction is appended to `created`.
    std::shared_ptr<ServiceContainerBuilder> builder(const Object& doc,
                                                     std::vector<std::string> extraClasses = {}) {
        auto sc = std::make_shared<ServiceContainerBuilder>();
        ServiceClassRegistry classes;
        std::vector<std::string> names = std::move(extraClasses);
        // The guards let a malformed entry through without a factory, so that init() is what
        // judges the document.
        for (const auto& e : doc)
            if (e.is_object() && e.contains("className") && e["className"].is_string())
                names.push_back(e["className"].get<std::string>());
        // The factory copies the name, because the loop variable is gone by the time it runs, and
        // keeps a pointer to the fixture, which outlives the builders made in the test body.
        for (const auto& name : names)
            classes[name] = [this, name](const std::vector<ArgumentValue>& args) {
                // The arguments arrive already resolved, so the services a class depends on are
                // logged before the class itself.
                created.push_back(name);
                auto s = std::make_shared<FakeService>();
                s->className = name;
                s->arguments = args;
                return s;
            };
        // init() is left to the caller, so a test can still swap the document or expect init() to
        // throw.
        sc->setClasses(std::move(classes));
        sc->setServicesData(doc);
        sc->setSettings(std::make_shared<game::core::settings::Settings>(Object::object(), nullptr));
        return sc;
    }

    // Class names in order of construction. A missing name proves that the factory was not called.
    std::vector<std::string> created;
};

// Runs `action` and returns the container error it throws (fails the test when it throws none).
ServiceContainerError errorOf(const std::function<void()>& action) {
    // The error is copied out so that code and message can be checked after the action has ended.
    // Another type of exception is not caught here and fails the test.
    try {
        action();
    } catch (const ServiceContainerError& e) {
        return e;
    }
    // ADD_FAILURE marks the test as failed but lets it go on, so an error with an empty code is
    // returned, which matches none of the expected "SC-" codes.
    ADD_FAILURE() << "no ServiceContainerError was thrown";
    return ServiceContainerError("", "");
}

} // namespace

// setServicesData() is not called, so this runs on the container's default document, and the list
// below fixes its order as well as its content. The facebook service is not autoload, yet it is
// active after init() because localization takes it as an argument.
TEST(ServiceContainerBuiltIn, InitCreatesAllSixteenServicesIncludingTheNonAutoloadFacebook) {
    auto sc = std::make_shared<ServiceContainerBuilder>();
    sc->setSettings(std::make_shared<game::core::settings::Settings>(Object::object(), nullptr));
    const std::vector<std::string> ids = {"display",       "networkStatus", "popup",     "event_manager",
                                          "sound",         "facebook",      "loader",    "backend",
                                          "asset_manager", "player",        "gameState", "local_data",
                                          "localization",  "promos",        "analytics", "ads"};
    // An ASSERT, because the loop below indexes the document by position and must not run on a
    // shorter one.
    ASSERT_EQ(sc->getServicesData().size(), ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(sc->getServicesData()[i]["id"], ids[i]);
        const auto className = sc->getServicesData()[i]["className"].get<std::string>();
        // A class without a factory would otherwise show up as an error when its service is
        // created. Checked here, the failure names the class.
        EXPECT_TRUE(game::core::di::ServiceContainerDependencies::classes().contains(className)) << className;
    }
    // Having a document is not enough: until init() has run, get() answers null instead of
    // creating the service on demand.
    for (const auto& id : ids)
        EXPECT_EQ(sc->get(id), nullptr) << "before init nothing exists: " << id;

    ASSERT_TRUE(sc->init());
    EXPECT_TRUE(sc->isInitialized());
    for (const auto& id : ids)
        EXPECT_TRUE(sc->isActive(id)) << id;
    EXPECT_FALSE(sc->getDefinition("facebook")->getAutoload());

    // Argument services are the very instances stored under their ids.
    auto localization = sc->getAs<game::core::services::LocalizationService>("localization");
    ASSERT_NE(localization, nullptr);
    EXPECT_EQ(localization->getFacebook(), sc->get("facebook"));
    EXPECT_EQ(localization->getLoaderManager(), sc->get("loader"));
    auto promos = sc->getAs<game::core::services::PromosManager>("promos");
    ASSERT_NE(promos, nullptr);
    EXPECT_EQ(promos->getEventManager(), sc->get("event_manager"));
    EXPECT_EQ(promos->getGameState(), sc->get("gameState"));
    EXPECT_NE(sc->getAs<game::core::services::EventManager>("event_manager"), nullptr);
}

// The file object and the lookup both give a username and the lookup wins, so the result is
// "from-env". The lookup has nothing for the password, so that one falls back to the file object.
TEST(ServiceContainerBuiltIn, AccountParametersComeFromTheSettingsNotTheDocument) {
    auto sc = std::make_shared<ServiceContainerBuilder>();
    EXPECT_FALSE(sc->getParametersData().contains("password"));
    EXPECT_FALSE(sc->getParametersData().contains("username"));

    const Object file = {{"container", {{"username", "from-file"}, {"password", "abcdefgh"}}}};
    // Takes the place of the process environment, so the test sets no real variable. An empty
    // optional means the name is not set.
    auto env = [](const std::string& name) -> std::optional<std::string> {
        if (name == "QUILLMARK_CONTAINER_USERNAME") return "from-env";
        return std::nullopt;
    };
    sc->setSettings(std::make_shared<game::core::settings::Settings>(file, env));
    // With no services to create, init() has just the parameters to deal with.
    sc->setServicesData(Object::array());
    sc->init();
    EXPECT_EQ(sc->getParameter("username"), "from-env");
    EXPECT_EQ(sc->getParameter("password"), "abcdefgh");
    // Checked first, because getParameter() throws for a missing name. The test did not set this
    // one, so it comes from the container's own parameters.
    ASSERT_TRUE(sc->hasParameter("dummyTable"));
    EXPECT_EQ(sc->getParameter("dummyTable").size(), 2u);
}

// Both lookups answer an unknown id with null, not with an exception. Comparing the ids before and
// after shows that asking registers nothing.
TEST_F(ServiceContainerBuilderTest, GetOfAnUnnamedIdReturnsNoneAndChangesNothing) {
    auto sc = builder(document({{"a", {}}}));
    sc->init();
    const auto before = sc->getDefinitionIds();
    EXPECT_EQ(sc->get("nobody"), nullptr);
    EXPECT_EQ(sc->getService("nobody"), nullptr);
    EXPECT_FALSE(sc->hasService("nobody"));
    EXPECT_EQ(sc->getDefinitionIds(), before);
}

// After init() the lazy service is defined but not active, and the first lookup creates it. The
// two lookups go through different methods, so the single "fake.lazy" in the log shows that they
// share one stored instance.
TEST_F(ServiceContainerBuilderTest, NonAutoloadServiceIsCreatedLazilyOnceForTheRun) {
    auto sc = builder(document({{"eager", {}}, {"lazy", {}, false}}));
    sc->init();
    EXPECT_EQ(created, std::vector<std::string>{"fake.eager"});
    EXPECT_TRUE(sc->hasService("lazy"));
    EXPECT_FALSE(sc->isActive("lazy"));

    auto first = sc->get("lazy");
    auto second = sc->getService("lazy");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(sc->isActive("lazy"));
    EXPECT_TRUE(sc->getDefinition("lazy")->getLoaded());
    EXPECT_EQ(created, (std::vector<std::string>{"fake.eager", "fake.lazy"}));
}

// The flag reaches the definition but does not make get() build a new object: two calls give the
// same pointer and one construction.
TEST_F(ServiceContainerBuilderTest, UniqueFalseStillGivesOneInstance) {
    Object doc = document({{"a", {}, false}});
    doc[0]["unique"] = false;
    auto sc = builder(doc);
    sc->init();
    EXPECT_FALSE(sc->getDefinition("a")->getUnique());
    EXPECT_EQ(sc->get("a"), sc->get("a"));
    EXPECT_EQ(created.size(), 1u);
}

TEST_F(ServiceContainerBuilderTest, AutoloadFollowsDocumentOrderWithArgumentsFirst) {
    // The diamond: a takes b and c; both take d. d passes the cycle check and is made once.
    auto sc = builder(document({{"a", {"b", "c"}}, {"b", {"d"}}, {"c", {"d"}}, {"d", {}}, {"e", {}}}));
    sc->init();
    // Creating a starts with b, which starts with d, so d and b are logged. Then c finds d already
    // stored and adds itself, and a follows. When the walk reaches b, c and d they already exist,
    // so e comes last.
    EXPECT_EQ(created, (std::vector<std::string>{"fake.d", "fake.b", "fake.c", "fake.a", "fake.e"}));

    auto a = std::dynamic_pointer_cast<FakeService>(sc->get("a"));
    ASSERT_EQ(a->arguments.size(), 2u);
    EXPECT_EQ(a->arguments[0].service(), sc->get("b"));
    EXPECT_EQ(a->arguments[1].service(), sc->get("c"));
    auto b = std::dynamic_pointer_cast<FakeService>(sc->get("b"));
    auto c = std::dynamic_pointer_cast<FakeService>(sc->get("c"));
    // Equal pointers show that both arms of the diamond hold the same d.
    EXPECT_EQ(b->arguments[0].service(), c->arguments[0].service());
    // The resolved values are stored back into the definition.
    ASSERT_TRUE(sc->getDefinition("a")->getArguments()[0].processedValue.has_value());
    EXPECT_EQ(sc->getDefinition("a")->getArguments()[0].processedValue->service(), sc->get("b"));
}

// Turning autoload off delays a service but does not keep it out of init() once an autoload
// service needs it. Here facebook stands second in the document and is still created first.
TEST_F(ServiceContainerBuilderTest, NonAutoloadArgumentOfAnAutoloadServiceExistsAfterInit) {
    auto sc = builder(document({{"localization", {"facebook"}}, {"facebook", {}, false}}));
    sc->init();
    EXPECT_TRUE(sc->isActive("facebook"));
    EXPECT_EQ(created, (std::vector<std::string>{"fake.facebook", "fake.localization"}));
}

TEST_F(ServiceContainerBuilderTest, LiteralArgumentsReachTheConstructorAsTheirValue) {
    Object doc = document({{"a", {}}});
    // Entry can describe service arguments only, so the literal records are written straight into
    // the JSON.
    doc[0]["arguments"] =
        Object::array({{{"type", "number"}, {"value", 5}}, {{"type", "text"}, {"value", "x"}}});
    auto sc = builder(doc);
    sc->init();
    auto a = std::dynamic_pointer_cast<FakeService>(sc->get("a"));
    ASSERT_EQ(a->arguments.size(), 2u);
    EXPECT_FALSE(a->arguments[0].isService());
    EXPECT_EQ(a->arguments[0].literal(), 5);
    EXPECT_EQ(a->arguments[1].literal(), "x");
}

// The cases that put a valid autoload service "first" ahead of the fault prove that the whole
// document is checked before creation begins. A check made entry by entry would have logged
// "fake.first" before it met the fault.
TEST_F(ServiceContainerBuilderTest, InitRefusalsComeBeforeAnyServiceIsCreated) {
    struct Case {
        const char* name;
        Object doc;
        const char* code;
        const char* message;
    };
    // A null type and an absent type have to be refused alike, so both forms are built.
    Object untypedNull = document({{"a", {}}});
    untypedNull[0]["arguments"] = Object::array({{{"type", nullptr}, {"value", 1}}});
    Object untypedMissing = document({{"a", {}}});
    untypedMissing[0]["arguments"] = Object::array({{{"value", 1}}});
    // The type is valid but there is no id to look up. This counts as a malformed argument, SC-05,
    // not as the unknown service of SC-07.
    Object valueMissing = document({{"a", {}}});
    valueMissing[0]["arguments"] = Object::array({{{"type", "service"}}});
    Object notARecord = document({{"a", {}}});
    notARecord[0]["arguments"] = Object::array({3});
    Object noId = document({{"a", {}}});
    // An erased id and an empty id both give SC-03. The class name stays "fake.a", so a missing
    // class cannot be the cause.
    noId[0].erase("id");
    Object emptyId = document({{"a", {}}});
    emptyId[0]["id"] = "";

    const char* circular = "Existen referencias circulares en la definición de servicios";
    const char* notFound = "El servicio pasado como argumento no existe dentro del contenedor";
    const char* untyped = "El servicio incluye parámetros de tipos no permitidos";
    const char* unnamed = "Se está intentando registrar un servicio sin identificador";
    // In the case below the diamond the loop is c, d, c. The non-autoload case shows that the
    // check also covers services init() would not create.
    const std::vector<Case> cases = {
        {"names itself", document({{"first", {}}, {"a", {"a"}}}), "SC-06", circular},
        {"two-step cycle", document({{"first", {}}, {"a", {"b"}}, {"b", {"a"}}}), "SC-06", circular},
        {"cycle below a diamond",
         document({{"first", {}}, {"a", {"b", "c"}}, {"b", {"d"}}, {"c", {"d"}}, {"d", {"c"}}}), "SC-06",
         circular},
        {"cycle among non-autoload", document({{"first", {}}, {"x", {"y"}, false}, {"y", {"x"}, false}}),
         "SC-06", circular},
        {"unknown argument", document({{"first", {}}, {"a", {"ghost"}}}), "SC-07", notFound},
        {"null type", untypedNull, "SC-05", untyped},
        {"missing type", untypedMissing, "SC-05", untyped},
        {"missing value", valueMissing, "SC-05", untyped},
        {"record not an object", notARecord, "SC-05", untyped},
        {"missing id", noId, "SC-03", unnamed},
        {"empty id", emptyId, "SC-03", unnamed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The log belongs to the fixture, not to the builder. Without this, a name left by one
        // failing case would fail the later ones too.
        created.clear();
        auto sc = builder(c.doc);
        const auto error = errorOf([&] { sc->init(); });
        EXPECT_EQ(error.code(), c.code);
        EXPECT_EQ(error.message(), c.message);
        EXPECT_TRUE(created.empty());
        EXPECT_FALSE(sc->isInitialized());
    }
}

// Each service needs the one before it twice: the check meets every service once, not once per
// path to it (2^24 paths here, which once took minutes).
TEST_F(ServiceContainerBuilderTest, TheCycleCheckWalksEveryServiceOnce) {
    // Builds a chain: s1 takes {s0, s0}, s2 takes {s1, s1}, and so on up to s23. The number of
    // paths doubles with each link while the number of services grows by one.
    std::vector<Entry> entries = {{"s0", {}}};
    for (int i = 1; i < 24; ++i) {
        const std::string before = "s" + std::to_string(i - 1);
        entries.push_back({"s" + std::to_string(i), {before, before}});
    }
    auto sc = builder(document(entries));
    EXPECT_TRUE(sc->init());
    EXPECT_EQ(created.size(), 24u);

    // Puts a loop on top of the chain: s24 needs s25 and s25 needs s24. Remembering which services
    // were already checked must not hide a cycle that is met after them.
    entries.push_back({"s24", {"s23", "s25"}});
    entries.push_back({"s25", {"s24"}});
    created.clear();
    // A second container is needed, because the first is initialized and would ignore a new
    // document.
    auto cyclic = builder(document(entries));
    EXPECT_EQ(errorOf([&] { cyclic->init(); }).code(), "SC-06");
    EXPECT_TRUE(created.empty());
}

// The limit is applied when a service is created, not when it is defined: five arguments pass and
// six give SC-04. A non-autoload entry therefore gets through init() and fails at its first get().
TEST_F(ServiceContainerBuilderTest, SixArgumentsRegisterButFailAtCreation) {
    auto sc = builder(document({{"big", {"a", "b", "c", "d", "e", "f"}, false},
                                {"five", {"a", "b", "c", "d", "e"}, false},
                                {"a", {}, false},
                                {"b", {}, false},
                                {"c", {}, false},
                                {"d", {}, false},
                                {"e", {}, false},
                                {"f", {}, false}}));
    ASSERT_NO_THROW(sc->init());
    EXPECT_TRUE(sc->hasService("big"));
    const auto error = errorOf([&] { sc->get("big"); });
    EXPECT_EQ(error.code(), "SC-04");
    EXPECT_EQ(error.message(), "El servicio excede el número de parámetros permitido");
    EXPECT_FALSE(sc->isActive("big"));
    // Five is the largest accepted count, and the container still works after the refused
    // creation.
    EXPECT_NE(sc->get("five"), nullptr);

    // The same entry with autoload on stops `init`.
    created.clear();
    auto eager = builder(document({{"big", {"a", "b", "c", "d", "e", "f"}},
                                   {"a", {}, false},
                                   {"b", {}, false},
                                   {"c", {}, false},
                                   {"d", {}, false},
                                   {"e", {}, false},
                                   {"f", {}, false}}));
    EXPECT_EQ(errorOf([&] { eager->init(); }).code(), "SC-04");
    // This error comes from the creation stage, after the document checks have passed, and the
    // container still does not count as initialized.
    EXPECT_FALSE(eager->isInitialized());
}

// An id is taken once it has a definition or a stored instance: "display" has both, "later" is
// defined but not yet created, and "extra" is merely stored. All three are refused with SC-01.
TEST_F(ServiceContainerBuilderTest, SetServiceRefusesAnIdThatIsDefinedOrStored) {
    auto sc = builder(document({{"display", {}}, {"later", {}, false}}));
    sc->init();
    auto stored = sc->get("display");
    for (const char* id : {"display", "later"}) {
        const auto error = errorOf([&] { sc->setService(id, std::make_shared<FakeService>()); });
        EXPECT_EQ(error.code(), "SC-01");
        EXPECT_EQ(error.message(), "El servicio solicitado ya existe dentro del contenedor");
    }
    EXPECT_EQ(sc->get("display"), stored);

    auto extra = std::make_shared<FakeService>();
    sc->setService("extra", extra);
    EXPECT_EQ(sc->get("extra"), extra);
    EXPECT_FALSE(sc->isActive("extra")); // stored, but without a definition
    // Storing the same instance again under its own id is refused as well.
    EXPECT_EQ(errorOf([&] { sc->setService("extra", extra); }).code(), "SC-01");
}

// The class is looked up when the service is created, so init() accepts the document. The second
// get() has to throw again, which shows that the failed attempt left nothing behind that could be
// returned.
TEST_F(ServiceContainerBuilderTest, UnknownClassFailsTheLookupAndStoresNothing) {
    auto sc = builder(document({{"a", {}, false}}));
    // The registry knows "fake.a" from the first document. Replacing the document before init()
    // makes the entry ask for a class without a factory.
    Object doc = document({{"a", {}, false}});
    doc[0]["className"] = "com.Orvanta.core.services.nowhere.Nothing"; // no factory answers to it
    sc->setServicesData(doc);
    sc->init();
    EXPECT_THROW(sc->get("a"), ServiceClassNotFoundError);
    EXPECT_FALSE(sc->isActive("a"));
    EXPECT_THROW(sc->get("a"), ServiceClassNotFoundError);
    EXPECT_TRUE(created.empty());
}

// The two extra names give factories to classes that the document does not mention, so that
// definitions added later can use them.
TEST_F(ServiceContainerBuilderTest, DefinitionsRegisteredAfterInit) {
    auto sc = builder(document({{"base", {}}}), {"fake.late", "fake.loop"});
    sc->init();

    Object args = Object::array({{{"type", "service"}, {"value", "base"}}});
    sc->registerDefinition(ServiceDefinition().setId("late").setArguments(args).setClassName("fake.late"));
    auto late = std::dynamic_pointer_cast<FakeService>(sc->get("late"));
    ASSERT_NE(late, nullptr);
    EXPECT_EQ(late->arguments[0].service(), sc->get("base"));

    // A later definition that needs itself is refused instead of recursing.
    Object self = Object::array({{{"type", "service"}, {"value", "loop"}}});
    // Registration accepts a definition that names itself. The cycle is found when the service is
    // asked for.
    sc->registerDefinition(ServiceDefinition().setId("loop").setArguments(self).setClassName("fake.loop"));
    EXPECT_EQ(errorOf([&] { sc->get("loop"); }).code(), "SC-06");
    EXPECT_FALSE(sc->isActive("loop"));

    EXPECT_EQ(errorOf([&] { sc->registerDefinition(ServiceDefinition()); }).code(), "SC-03");
}

// The later entry wins before anything is created, so the id is listed once and no "fake.a" is
// constructed.
TEST_F(ServiceContainerBuilderTest, ALaterDefinitionWithTheSameIdReplacesTheEarlierOne) {
    Object doc = document({{"a", {}}, {"a", {}}});
    doc[1]["className"] = "fake.second";
    auto sc = builder(doc, {"fake.second"});
    sc->init();
    EXPECT_EQ(sc->getDefinitionIds(), std::vector<std::string>{"a"});
    EXPECT_EQ(created, std::vector<std::string>{"fake.second"});
}

// The late call is ignored without an error: the old document is still returned and "b" is not
// defined.
TEST_F(ServiceContainerBuilderTest, DocumentsReplacedAfterInitHaveNoEffect) {
    auto sc = builder(document({{"a", {}}}));
    sc->init();
    sc->setServicesData(document({{"b", {}}}));
    EXPECT_EQ(sc->getServicesData()[0]["id"], "a");
    EXPECT_FALSE(sc->hasService("b"));
}

// The second list holds a good record, "y", and one with a null type. The call throws and leaves
// the earlier "x" in place, so a list is taken whole or not at all.
TEST(ServiceDefinition, SetArgumentsRefusesTheWholeListReplaceArgumentsDoesNotCheck) {
    ServiceDefinition d;
    d.setArguments(Object::array({{{"type", "service"}, {"value", "x"}}}));
    ASSERT_EQ(d.getArguments().size(), 1u);
    EXPECT_THROW(d.setArguments(Object::array(
                     {{{"type", "service"}, {"value", "y"}}, {{"type", nullptr}, {"value", 1}}})),
                 ServiceContainerError);
    ASSERT_EQ(d.getArguments().size(), 1u);
    EXPECT_EQ(d.getArguments()[0].serviceId(), "x");

    d.replaceArguments({{nullptr, nullptr, std::nullopt}});
    ASSERT_EQ(d.getArguments().size(), 1u);
    EXPECT_FALSE(d.getArguments()[0].isServiceReference());
}

// The container keeps the caller's pointer, so setParameter() writes into the caller's own object
// and other holders of the table see the change.
TEST(ServiceContainerParameters, TableIsSharedNotCopied) {
    auto table = std::make_shared<Object>(Object{{"given", 1}});
    game::core::di::ServiceContainer sc(table);
    EXPECT_EQ(sc.getParameters(), table);
    sc.setParameter("added", "x");
    EXPECT_EQ((*table)["added"], "x");

    // On a merge the incoming value wins, so "given" goes from 1 to 2, and new names are added to
    // the same table.
    sc.addParameters(std::make_shared<Object>(Object{{"given", 2}, {"other", true}}));
    EXPECT_EQ((*table)["given"], 2);
    EXPECT_EQ((*table)["other"], true);

    // A container that has no table yet takes over the given one instead of copying its entries.
    game::core::di::ServiceContainer empty;
    auto adopted = std::make_shared<Object>(Object{{"k", "v"}});
    empty.addParameters(adopted);
    EXPECT_EQ(empty.getParameters(), adopted);
}

// A parameter set to null counts as absent, while 0 is a real value. Testing for an empty-looking
// value instead of null would lose the zero.
TEST(ServiceContainerParameters, NullOrMissingValuesAreRefusedWithSC02) {
    game::core::di::ServiceContainer sc;
    sc.setParameter("nothing", nullptr);
    sc.setParameter("zero", 0);
    EXPECT_FALSE(sc.hasParameter("nothing"));
    EXPECT_TRUE(sc.hasParameter("zero"));
    for (const char* name : {"nothing", "absent"}) {
        const auto error = errorOf([&] { (void)sc.getParameter(name); });
        EXPECT_EQ(error.code(), "SC-02");
        EXPECT_EQ(error.message(), "El parámetro solicitado no existe dentro del contenedor");
    }
}

TEST(ServiceContainerBuiltIn, AServiceGivenTheWrongArgumentsIsRefused) {
    auto sc = std::make_shared<ServiceContainerBuilder>();
    sc->setSettings(std::make_shared<game::core::settings::Settings>(Object::object(), nullptr));
    sc->setServicesData(Object::array({
        {{"id", "popup"}, {"className", "com.Orvanta.core.services.popup.Popup"}, {"autoload", false}},
        {{"id", "sound"},
         {"className", "com.Orvanta.core.services.sound.Sound"},
         {"autoload", false},
         {"arguments", Object::array({{{"type", "service"}, {"value", "bus"}}})}},
        {{"id", "bus"}, {"className", "com.Orvanta.core.services.events.EventManager"}, {"autoload", false}},
    }));
    sc->init();
    EXPECT_THROW(sc->get("popup"), game::core::di::ServiceArgumentMismatchError); // needs the display
    EXPECT_THROW(sc->get("sound"), game::core::di::ServiceArgumentMismatchError); // a bus is no local data
    EXPECT_FALSE(sc->isActive("sound"));
    // The bus was created as an argument before sound was refused, and it stays stored: a failed
    // creation does not undo the services made for it.
    EXPECT_TRUE(sc->isActive("bus"));
}

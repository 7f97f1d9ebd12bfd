/*
 * Builds scene objects from JSON templates and checks the values they end up with, or the error
 * lines that faulty input leaves in the log. Templates come from the test resource folder by path,
 * or from text in the test with a made-up file name that the errors quote. Component types are
 * looked up by their registered names, so Valued must be registered before a template mentions it.
 * The log capture is shared by the whole process, and the checks on error counts need it reset
 * first.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/backend/headless/Harness.h"
#include "engine/base/Log.h"
#include "engine/render/Renderers.h"
#include "engine/templates/Material.h"
#include "tests/engine/TestComponents.h"

using namespace engine;
using engine::testing::Valued;

namespace {

class TemplatesTest : public ::testing::Test {
protected:
    // The harness takes its options when it is constructed, so a lambda called on the spot fills
    // them in within the initializer list.
    TemplatesTest()
        : h([] {
              HarnessOptions o;
              o.resources = std::string(GYROLLA_TEST_DATA) + "/resources";
              o.registerComponents = [](ComponentRegistry& r) { r.add<Valued>("Valued"); };
              return o;
          }()) {}
    void SetUp() override {
        LogCapture::instance().setEcho(false);
        // SetUp runs after the constructor, so lines logged while the harness was built are
        // dropped too and the error count starts at zero.
        LogCapture::instance().reset();
    }
    Templates& templates() { return h.runtime().templates(); }
    Harness h;
};

TEST_F(TemplatesTest, InstanceGetsValuesReferencesAndNestedTemplates) {
    Ref<SceneObject> enemy = templates().instantiate(h.scene(), "Test/Enemy");
    ASSERT_TRUE(enemy);
    EXPECT_EQ(LogCapture::instance().errors(), 0u) << LogCapture::instance().lastError();
    EXPECT_EQ(enemy->name(), "Enemy_T");
    EXPECT_EQ(enemy->tag(), "Enemy");
    EXPECT_EQ(enemy->layer(), h.scene().layers().find("Enemy"));
    EXPECT_EQ(enemy->transform().localPosition(), Vec3(1, 2, 3));

    auto* v = enemy->getComponent<Valued>();
    ASSERT_NE(v, nullptr);
    EXPECT_FLOAT_EQ(v->pSpeed, 7.5f);
    EXPECT_EQ(v->pCount, 2);
    // The reader falls back to false for this key, so true must come from the template.
    EXPECT_TRUE(v->pOn);
    EXPECT_EQ(v->pName, "taxi");
    // References are compared by address with objects found under this instance, so one that
    // pointed into another copy would fail.
    EXPECT_EQ(v->pTarget.get(), enemy->find("Mesh/Body"));
    EXPECT_EQ(v->pCollider.get(), enemy->find("Collider")->getComponent<BoxCollider>());
    EXPECT_EQ(v->pSoundID, 3);
    EXPECT_FLOAT_EQ(v->pSoundDistance, 20);
    // createdWithSpeed is copied from pSpeed in onCreate. Had that hook run before the values were
    // read, it would hold the member's initial 0.
    EXPECT_FLOAT_EQ(v->createdWithSpeed, 7.5f) << "create hooks run after the values are read";
    EXPECT_TRUE(v->pCollider->isTrigger());

    auto* body = enemy->find("Mesh/Body")->getComponent<MeshRenderer>();
    ASSERT_NE(body->sharedMaterial(), nullptr);
    EXPECT_EQ(body->sharedMaterial()->color("_MainColor"), Color(0.9f, 0.1f, 0.1f, 1));
    EXPECT_FLOAT_EQ(body->sharedMaterial()->number("_Glow"), 0.25f);
    // material() gives this renderer a copy of its own to change, while sharedMaterial() must keep
    // the red that other users of the material see.
    body->material()->setColor("_MainColor", Color(0, 1, 0, 1));
    EXPECT_EQ(body->sharedMaterial()->color("_MainColor"), Color(0.9f, 0.1f, 0.1f, 1))
        << "instances are copies";

    // The nested template: its own references start at its root; the outer keys override.
    SceneObject* wheel = enemy->find("WheelFL");
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->transform().localPosition(), Vec3(0.8f, 0, 1.2f));
    EXPECT_EQ(wheel->transform().localScale(), Vec3(0.5f));
    EXPECT_EQ(wheel->getComponent<Valued>()->pTarget.get(), wheel->find("Hub"));
    // 4 is the fallback in Valued::readTemplate. The member itself starts at 0 and the enemy
    // around it has 7.5, so neither of those can be mistaken for it.
    EXPECT_FLOAT_EQ(wheel->getComponent<Valued>()->pSpeed, 4.0f)
        << "defaults stand for absent keys";
}

TEST_F(TemplatesTest, OverridesChangeValuesInsideANestedTemplateOnly) {
    // An override key is a path inside the nested template, then # and a component type. With
    // nothing before the #, as here, it means the template's root; "Hub#Valued" would mean the
    // child Hub.
    Ref<SceneObject> o = templates().instantiateText(h.scene(), R"({"children": [
        {"template": "Test/Wheel", "name": "Fast",
         "overrides": {"#Valued": {"pSpeed": 9, "pName": "fast"}}},
        {"template": "Test/Wheel", "name": "Plain"}]})",
                                                     "x.json");
    ASSERT_TRUE(o) << LogCapture::instance().lastError();
    EXPECT_FLOAT_EQ(o->find("Fast")->getComponent<Valued>()->pSpeed, 9.0f);
    EXPECT_EQ(o->find("Fast")->getComponent<Valued>()->pName, "fast");
    EXPECT_EQ(o->find("Fast")->getComponent<Valued>()->pTarget.get(), o->find("Fast/Hub"))
        << "the untouched values stay";
    // Both children come from the same template, and the override on the first must not leak into
    // the second.
    EXPECT_FLOAT_EQ(o->find("Plain")->getComponent<Valued>()->pSpeed, 4.0f)
        << "the cached template itself is not changed";
}

// Runs a table of faulty inputs through the same checks. A new fault needs just a row: the input
// and a piece of text that the log must contain, preferably the JSON path or name that leads to
// the fault.
TEST_F(TemplatesTest, EveryKindOfFaultGivesOneErrorAndNoObjects) {
    struct Case {
        const char* what;
        const char* json; // null: load the file below instead
        // A resource path when json is null; otherwise the name that errors give for the text.
        const char* path;
        const char* expect; // in the error line
    };
    const Case cases[] = {
        {"missing file", nullptr, "Test/Nowhere", "Test/Nowhere.json"},
        {"malformed file", nullptr, "Test/Broken", "line 3"},
        {"template that nests itself", nullptr, "Test/Loop", "nest too deep"},
        {"unknown component type", R"({"components": [{"type": "clNoSuchThing"}]})", "x.json",
         "/components/0/type"},
        {"unknown component key", R"({"components": [{"type": "Valued", "pSpeeed": 3}]})", "x.json",
         "pSpeeed"},
        {"unknown object key", R"({"name": "A", "colour": 3})", "x.json", "colour"},
        {"value of the wrong kind", R"({"components": [{"type": "Valued", "pCount": "two"}]})",
         "x.json", "/components/0/pCount"},
        {"reference that does not resolve",
         R"({"components": [{"type": "Valued", "pTarget": "@Nope"}]})", "x.json", "Nope"},
        {"component reference of the wrong type",
         R"({"components": [{"type": "Valued", "pCollider": "@"}]})", "x.json", "pCollider"},
        {"unknown key in a record", R"({"components": [{"type": "Valued", "pSound": {"pId": 1}}]})",
         "x.json", "/components/0/pSound"},
        {"missing nested template", R"({"children": [{"template": "Test/Gone"}]})", "x.json",
         "Test/Gone.json"},
        {"missing material",
         R"({"components": [{"type": "MeshRenderer", "materials": ["Materials/Gone"]}]})", "x.json",
         "Materials/Gone"},
        {"material whose texture is missing",
         R"({"components": [{"type": "MeshRenderer", "material": "Materials/BadTexture"}]})",
         "x.json", "Textures/Missing"},
        {"unknown mesh", R"({"components": [{"type": "MeshRenderer", "mesh": "dodecahedron"}]})",
         "x.json", "dodecahedron"},
        {"not an object", R"([1, 2, 3])", "x.json", "x.json"},
        {"override of a component the nested template lacks",
         R"({"children": [{"template": "Test/Wheel", "overrides": {"Hub#Valued": {"pSpeed": 1}}}]})",
         "x.json", "Hub#Valued"},
        {"override without a type",
         R"({"children": [{"template": "Test/Wheel", "overrides": {"Hub": {"pSpeed": 1}}}]})",
         "x.json", "/overrides/Hub"},
        {"name that is not a string", R"({"name": 5})", "x.json", "x.json: /name"},
        {"child's name that is not a string", R"({"children": [{"name": []}]})", "x.json",
         "/children/0/name"},
        {"component type that is not a string", R"({"components": [{"type": 7}]})", "x.json",
         "/components/0"},
        {"override into a template whose names and types are not strings",
         R"({"children": [{"template": "Test/OddNames", "overrides": {"5#Valued": {"pSpeed": 1}}}]})",
         "x.json", "5#Valued"},
        {"number too large for any type", R"({"position": [1e999, 0, 0]})", "x.json", "x.json"},
        {"material with a number too large for any type",
         R"({"components": [{"type": "MeshRenderer", "material": "Materials/Overflow"}]})",
         "x.json", "Materials/Overflow.json"},
        {"animation with a number too large for any type",
         R"({"components": [{"type": "Animator", "states": [{"clip": "Animations/Overflow"}]}]})",
         "x.json", "Animations/Overflow.json"},
        {"animation with a path that is not a string",
         R"({"components": [{"type": "Animator", "states": [{"clip": "Animations/WrongKind"}]}]})",
         "x.json", "Animations/WrongKind.json: /tracks/0/path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the lines of the previous case, which could otherwise satisfy this one's search.
        LogCapture::instance().reset();
        // Counted anew for each case, so leftovers are blamed on the case that made them.
        const std::size_t before = h.scene().objectCount();
        Ref<SceneObject> made = c.json ? templates().instantiateText(h.scene(), c.json, c.path)
                                       : templates().instantiate(h.scene(), c.path);
        EXPECT_FALSE(made);
        EXPECT_EQ(h.scene().objectCount(), before) << "a failed template leaves nothing behind";
        EXPECT_GE(LogCapture::instance().errors(), 1u);
        EXPECT_TRUE(LogCapture::instance().lastError().starts_with("ERROR: "));
        bool named = false;
        // Searches the whole log, not just the last line, since a fault may be reported in more
        // than one line.
        for (const auto& line : LogCapture::instance().lines())
            named |= line.find(c.expect) != std::string::npos;
        EXPECT_TRUE(named) << "no error line mentions \"" << c.expect
                           << "\"; last: " << LogCapture::instance().lastError();
    }
    // A half-built object left in the scene could show up only once hooks run, so two more frames
    // follow the failures.
    h.runFrames(2); // and the scene goes on
}

// Two separate limits are tested from the outside in: the depth of the JSON document, then the
// depth of the object tree. The differing messages tell which one stopped the input.
TEST_F(TemplatesTest, DeepChildrenAreRefusedAndLargeNumbersStayInRange) {
    // A hundred thousand levels of children; the nesting limit stops it long before the stack.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += R"({"children": [)";
    deep += "{}";
    for (int i = 0; i < 100000; ++i) deep += "]}";
    EXPECT_FALSE(templates().instantiateText(h.scene(), deep, "deep.json"));
    EXPECT_TRUE(LogCapture::instance().contains("deep.json: nested deeper than"));
    // Under the document's limit, the children's own limit speaks, naming where.
    std::string tall;
    // Each level adds an object and an array, so 70 levels make 141 nested JSON values around 71
    // scene objects. The document is still accepted and the tree is refused.
    for (int i = 0; i < 70; ++i) tall += R"({"children": [)";
    tall += "{}";
    for (int i = 0; i < 70; ++i) tall += "]}";
    EXPECT_FALSE(templates().instantiateText(h.scene(), tall, "tall.json"));
    EXPECT_TRUE(LogCapture::instance().contains("objects nest too deep"));
    std::string fine;
    // 21 objects deep, which has to pass, so the limit cannot be set so low that ordinary trees
    // fail.
    for (int i = 0; i < 20; ++i) fine += R"({"children": [)";
    fine += "{}";
    for (int i = 0; i < 20; ++i) fine += "]}";
    EXPECT_TRUE(templates().instantiateText(h.scene(), fine, "fine.json"));

    // Numbers past a float or an int are their type's largest, not undefined conversions.
    Material* m = h.runtime().assets().material("Materials/Vast");
    ASSERT_NE(m, nullptr);
    // Converting a floating-point value that an int cannot hold is undefined in C++, so the value
    // has to be limited before the conversion.
    EXPECT_EQ(m->renderQueue, std::numeric_limits<int>::max());
    EXPECT_EQ(m->number("_Glow"), std::numeric_limits<float>::max());
}

// The second attempt must fail like the first but add no line, so code that asks for a broken
// template repeatedly does not flood the log.
TEST_F(TemplatesTest, AFailedFileIsReportedOnceAndRemembered) {
    EXPECT_FALSE(templates().instantiate(h.scene(), "Test/Broken"));
    const std::size_t first = LogCapture::instance().count("Test/Broken.json: ");
    EXPECT_EQ(first, 1u);
    EXPECT_FALSE(templates().instantiate(h.scene(), "Test/Broken"));
    EXPECT_EQ(LogCapture::instance().count("Test/Broken.json: "), 1u)
        << "the parse error is not repeated";
}

// Covers paths that climb with ".." and one that starts at the file system root, for templates,
// textures and materials; each lookup must come back empty.
TEST_F(TemplatesTest, ResourcePathsStayInsideTheResourceFolder) {
    EXPECT_FALSE(templates().instantiate(h.scene(), "../../etc/passwd"));
    EXPECT_EQ(h.runtime().assets().texture("../secret"), nullptr);
    EXPECT_EQ(h.runtime().assets().material("/etc/hosts"), nullptr);
}

TEST_F(TemplatesTest, InstancesUnderAParentKeepTheirLocalPlacement) {
    SceneObject& folder = h.scene().createObject("Folder");
    folder.transform().setPosition({100, 0, 0});
    Ref<SceneObject> w = templates().instantiate(h.scene(), "Test/Wheel", &folder.transform());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->transform().parent(), &folder.transform());
    // The wheel's own position is (9, 9, 9). Taken as local to the folder at x = 100 it gives 109;
    // had it been kept as a world position, x would be 9.
    EXPECT_EQ(w->transform().position(), Vec3(109, 9, 9));
}

} // namespace

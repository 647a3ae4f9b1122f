// Bad input to the service: unsigned and wrongly signed writes, damaged uploads, names
// that would add lines to a search answer, SQL metacharacters in every field, a very
// long query. Each is refused or answered correctly, and nothing is stored that should
// not be.
#include <gtest/gtest.h>

#include "gfx/cp1251.h"
#include "service_fixture.h"
#include "test_worlds.h"

namespace {

// Each test sends damaged or unauthorised requests through the fixture and then reads the service
// back, because a refusal counts only if nothing was stored. upload_parts supplies a complete,
// correct upload in which a case changes one thing, and all_saves is the snapshot compared before
// and after.
class BadInput : public ServiceTest {
protected:
    std::vector<ClientPart> upload_parts(const std::string& name, const std::string& save, const std::string& thumb,
                                         const std::string& publish = "Public") {
        return {{"Name", name}, {"Data:save.bin", save}, {"Thumb:thumb.bin", thumb}, {"Publish", publish}};
    }
    // Asked as root, because staff also see private saves in a user: search; a save stored as
    // private by mistake would show up as well.
    std::string all_saves() { return get("/Search.api?Start=0&Count=100&Query=user%3Aalice", "root").body; }
};

TEST_P(BadInput, WritesNeedTheRightSignature) {
    const TestWorld& w = test_world(0);
    // A successful upload answers "OK " and the ID, so dropping three characters leaves the ID.
    const std::string id = form("/Save.api", upload_parts("mine", w.save, w.thumb), "alice").body.substr(3);
    const std::string before = all_saves();
    struct Writer {
        const char* user;
        const char* password;
        const char* answer;
    };
    // An empty user name makes the client leave out the signing headers, which is the anonymous
    // case. A wrong password and an unknown name get the same text, so the answer does not tell
    // which names exist.
    const Writer writers[] = {
        {"", "", "Сначала войдите"_cp1251},
        {"alice", "wrong", "Неверный логин или пароль"_cp1251},
        {"nobody", "alice-secret", "Неверный логин или пароль"_cp1251},
    };
    for (const Writer& wr : writers) {
        SCOPED_TRACE(wr.user);
        // One request for each kind of write: a new save, the same upload over an existing ID, a
        // vote, a tag and a deletion. The ID is a real one, so only the signature can be the
        // reason for refusal.
        const std::vector<std::pair<std::string, std::vector<ClientPart>>> writes = {
            {"/Save.api", upload_parts("intruder", w.save, w.thumb)},
            {"/Save.api", [&] { auto p = upload_parts("intruder", w.save, w.thumb); p.push_back({"ID", id}); return p; }()},
            {"/Vote.api", {{"ID", id}, {"Action", "+"}}},
            {"/Tag.api?Op=" + std::string("добавить"_cp1251), {{"ID", id}, {"Tag", "spam"}}},
            {"/Delete.api", {{"ID", id}}},
        };
        for (const auto& [path, parts] : writes) {
            Reply r = form_as(path, parts, wr.user, wr.password);
            // Refusals still come with status 200; the message is in the body.
            EXPECT_EQ(r.status, 200) << path;
            EXPECT_EQ(r.body, wr.answer) << path;
        }
    }
    // A signature for another name, or a hash that is not one.
    std::string forged = client_form("h", "/Delete.api", {{"ID", id}}, "alice", "alice-secret");
    // Both strings are 18 characters long, so only the name changes. The hash was made from
    // alice's name and password together and cannot match another name.
    forged.replace(forged.find("X-Auth-User: alice"), 18, "X-Auth-User: bob  ");
    EXPECT_EQ(send(forged).body, "Неверный логин или пароль"_cp1251);
    EXPECT_EQ(all_saves(), before);
    // Reading the tags needs no login, and the empty list shows that the tag "spam" was not
    // stored.
    EXPECT_EQ(form("/Tags.api", {{"ID", id}}, "").body, "");
}

TEST_P(BadInput, DamagedUploadsStoreNothing) {
    const TestWorld& w = test_world(0);
    std::string cut = w.save.substr(0, w.save.size() / 2);
    std::string flipped = w.save;
    // XOR with a nonzero value is certain to change the byte, while the length stays right, so the
    // damage has to be found in the content.
    flipped[flipped.size() / 2] ^= 0x55;
    std::string newer = w.save;
    newer[4] = 99;  // format version
    std::string thumb_cut = w.thumb.substr(0, w.thumb.size() - 10);
    struct Case {
        std::vector<ClientPart> parts;
        const char* answer;
    };
    // A save and a thumbnail that have changed places are reported as a broken save. An empty
    // thumbnail counts as damaged, but a missing Thumb part makes the whole request invalid. The
    // Publish value is compared exactly, so "public" is refused.
    const Case cases[] = {
        {upload_parts("x", cut, w.thumb), "Сохранение испорчено"_cp1251},
        {upload_parts("x", flipped, w.thumb), "Сохранение испорчено"_cp1251},
        {upload_parts("x", newer, w.thumb), "Сохранение испорчено"_cp1251},
        {upload_parts("x", "", w.thumb), "Сохранение испорчено"_cp1251},
        {upload_parts("x", w.thumb, w.save), "Сохранение испорчено"_cp1251},
        {upload_parts("x", w.save, thumb_cut), "Эскиз испорчен"_cp1251},
        {upload_parts("x", w.save, ""), "Эскиз испорчен"_cp1251},
        {upload_parts("x", w.save, std::string(300000, 'x')), "Сохранение слишком большое"_cp1251},
        {upload_parts("", w.save, w.thumb), "Сохранению нужно имя"_cp1251},
        {upload_parts("x", w.save, w.thumb, "public"), "Неверный запрос"_cp1251},
        {upload_parts("x", w.save, w.thumb, ""), "Неверный запрос"_cp1251},
        {{{"Name", "x"}, {"Data:save.bin", w.save}, {"Publish", "Public"}}, "Неверный запрос"_cp1251},
    };
    for (const Case& c : cases) {
        Reply r = form("/Save.api", c.parts, "alice");
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, c.answer) << cp1251_to_utf8(r.body);
    }
    EXPECT_EQ(all_saves(), "");
    // A body that is not the multipart it claims.
    Reply broken = send("POST /Save.api HTTP/1.1\nHost: h\nConnection: close\nX-Auth-User: alice\nX-Auth-Hash: " +
                        signature_of("alice", "alice-secret") +
                        "\nContent-type: multipart/form-data, boundary=0\nContent-Length: 9\n\n--0\r\nxxxx");
    // The signature is right and the 9 bytes match Content-Length, so the refusal is about the
    // body: it opens with the boundary but has no complete part. Unlike the refusals above, this
    // one is an HTTP error.
    EXPECT_EQ(broken.status, 400);
    EXPECT_EQ(all_saves(), "");
}

TEST_P(BadInput, NamesNeverAddLinesToASearchAnswer) {
    const TestWorld& w = test_world(0);
    const std::string long_name(100, 'n');
    const std::string a = form("/Save.api", upload_parts("two\nlines\r\x01here", w.save, w.thumb), "alice").body;
    const std::string b = form("/Save.api", upload_parts(long_name, w.save, w.thumb), "alice").body;
    ASSERT_EQ(a.substr(0, 3), "OK ");
    ASSERT_EQ(b.substr(0, 3), "OK ");
    // The answer holds one save per line, so a line break in a name could forge a result. Each of
    // the three control bytes becomes a space; "\r" and "\x01" stand together and leave two.
    EXPECT_EQ(get("/Search.api?Query=id%3A" + a.substr(3)).body,
              "OPEN " + a.substr(3) + " 1 0 0 alice two lines  here\n");
    // A name of 100 characters is stored as its first 63, without an error.
    EXPECT_EQ(get("/Search.api?Query=id%3A" + b.substr(3)).body,
              "OPEN " + b.substr(3) + " 1 0 0 alice " + std::string(63, 'n') + "\n");
}

TEST_P(BadInput, SqlMetacharactersAreJustText) {
    const TestWorld& w = test_world(0);
    // Quotes, a comment mark, wildcards and a backslash: each name must be stored and given back
    // unchanged.
    const std::string nasty[] = {"x'); DROP TABLE saves;--", "' OR '1'='1", "%_\\\"", "a\";DELETE FROM users;"};
    std::vector<std::string> ids;
    for (const std::string& n : nasty) {
        Reply r = form("/Save.api", upload_parts(n, w.save, w.thumb), "alice");
        ASSERT_EQ(r.body.substr(0, 3), "OK ") << n;
        ids.push_back(r.body.substr(3));
        EXPECT_EQ(get("/Search.api?Query=id%3A" + ids.back()).body, "OPEN " + ids.back() + " 1 0 0 alice " + n + "\n");
    }
    const std::string tag_op = "/Tag.api?Op=" + std::string("добавить"_cp1251);
    EXPECT_EQ(form(tag_op, {{"ID", ids[0]}, {"Tag", "'--"}}, "bob").body, "OK '--");
    EXPECT_EQ(form(tag_op, {{"ID", ids[0]}, {"Tag", "%"}}, "bob").body, "OK '-- %");
    // Searches: the words are matched as text, "%" and "_" are no wildcards.
    struct Query {
        std::string q;
        std::size_t results;
    };
    // The counts follow from the four names and the two tags on the first save. "%" finds the
    // third name and the first save's tag, so 2; taken as a wildcard it would find all 4. "_" is
    // in one name only. "id:1 OR 1=1" may answer a single line, not every save.
    const Query queries[] = {{"' OR '1'='1", 1}, {"%", 2}, {"_", 1}, {"'", 2}, {"DROP", 1}, {"user:' OR 1=1", 0},
                             {"id:1 OR 1=1", 1}, {"id:'1'", 0}, {"\\", 1}, {"\"", 2}};
    for (const Query& q : queries) {
        std::string body = get("/Search.api?Start=0&Count=100&Query=" + client_encoded(q.q)).body;
        EXPECT_EQ(static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')), q.results) << q.q;
    }
    // Fields of the request that are no numbers or names.
    EXPECT_EQ(form("/Vote.api", {{"ID", "1 OR 1=1"}, {"Action", "+"}}, "bob").body, "Нет такого сохранения"_cp1251);
    // root may delete any save, so the refusal can only come from the ID.
    EXPECT_EQ(form("/Delete.api", {{"ID", "1; DROP TABLE saves"}}, "root").body, "Нет такого сохранения"_cp1251);
    EXPECT_EQ(get("/Get.api?Op=save&ID=" + client_encoded("1' OR '1'='1")).status, 404);
    EXPECT_EQ(get("/Get.api?Op=" + client_encoded("save' --") + "&ID=1").status, 404);
    EXPECT_EQ(send(client_get("h", "/Login.api", "alice' --", "alice-secret")).body,
              "Неверный логин или пароль"_cp1251);
    EXPECT_EQ(server_command(dir_, {"user", "add", "a'b", "--data", data_}, "password1\n").status, 1);
    // Everything is still there.
    std::string body = get("/Search.api?Start=0&Count=100&Query=sort%3Adate").body;
    // All four saves are still listed, and the login below shows that the accounts are too.
    EXPECT_EQ(static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')), ids.size());
    EXPECT_EQ(get("/Login.api", "alice").body, "OK");
}

TEST_P(BadInput, AVeryLongQueryIsAnswered) {
    const TestWorld& w = test_world(0);
    const std::string id = form("/Save.api", upload_parts("needle", w.save, w.thumb), "alice").body.substr(3);
    std::string query;
    while (query.size() < 10000) query += "needle ";
    // The loop stops at 1429 x 7 = 10003 characters, and the cut to 10000 leaves "need" as the
    // last word. That still matches, as words are found inside names.
    query.resize(10000);
    Reply r = get("/Search.api?Start=0&Count=20&Query=" + client_encoded(query));
    EXPECT_EQ(r.status, 200);
    // Over a thousand repeats of one word must still list the save just once.
    EXPECT_EQ(r.body, id + " 1 0 0 alice needle\n");
    Reply none = get("/Search.api?Start=0&Count=20&Query=" + std::string(10000, 'q'));
    EXPECT_EQ(none.status, 200);
    EXPECT_EQ(none.body, "");
}

// Every test above runs once for each entry of SERVICE_BACKENDS, and the expected answers are the
// same for all of them.
INSTANTIATE_TEST_SUITE_P(Backends, BadInput, testing::ValuesIn(SERVICE_BACKENDS), backend_name);

}  // namespace

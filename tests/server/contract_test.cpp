// The service's whole contract, spoken with the program's own request bytes against a
// real tevrin-server: accounts, uploads, searches, downloads, votes, tags, deletion.
#include <gtest/gtest.h>

#include <thread>

#include "gfx/cp1251.h"
#include "online/browser_answer.h"
#include "service_fixture.h"
#include "test_worlds.h"

namespace {

// The helpers turn one action of a user into one signed request and hand back the raw reply, so
// the tests can compare whole answers byte for byte. Most tests begin with uploaded(), whose ID
// then goes into votes, tags, searches and downloads. User names go with the accounts of the
// fixture; an empty name sends the request unsigned.
class Contract : public ServiceTest {
protected:
    Reply upload(const std::string& user, const std::string& name, const char* publish, int world = 0,
                 const std::string& id = "") {
        const TestWorld& w = test_world(world);
        std::vector<ClientPart> parts = {
            {"Name", name}, {"Data:save.bin", w.save}, {"Thumb:thumb.bin", w.thumb}, {"Publish", publish}};
        // The ID part is what turns an upload into a replacement, so without an ID the part is
        // left out altogether and not sent empty.
        if (!id.empty()) parts.push_back({"ID", id});
        return form("/Save.api", parts, user);
    }
    // The ID of an "OK <id>" answer, failing the test otherwise.
    std::string uploaded(const std::string& user, const std::string& name, const char* publish, int world = 0) {
        // EXPECT is used because the ASSERT macros return without a value and do not compile in a
        // function that returns a string. After a failure the caller gets the rest of whatever was
        // answered, or an empty string.
        Reply r = upload(user, name, publish, world);
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body.substr(0, 3), "OK ") << cp1251_to_utf8(r.body);
        return r.body.size() > 3 ? r.body.substr(3) : "";
    }
    // The query is percent-encoded here, but `extra` goes into the address as it stands and must
    // bring its own leading "&".
    Reply search(const std::string& query, const std::string& user = "", const std::string& extra = "",
                 int start = 0, int count = 20) {
        return get("/Search.api?Start=" + std::to_string(start) + "&Count=" + std::to_string(count) + extra +
                       "&Query=" + client_encoded(query),
                   user);
    }
    Reply tag(const char* op_utf8_in_cp1251, const std::string& id, const std::string& t, const std::string& user) {
        // The operation goes into the request line as raw code page 1251 bytes, without
        // percent-encoding; the ID and the tag travel in the body.
        return form(std::string("/Tag.api?Op=") + op_utf8_in_cp1251, {{"ID", id}, {"Tag", t}}, user);
    }
    // The IDs of the result lines of a search answer, in order.
    static std::vector<std::string> ids_in(const std::string& answer) {
        std::vector<std::string> ids;
        std::size_t pos = 0;
        while (pos < answer.size()) {
            // On a last line without a line break, find gives npos: substr then takes the rest,
            // and pos moves to the end so that the loop stops.
            std::size_t end = answer.find('\n', pos);
            std::string line = answer.substr(pos, end - pos);
            pos = end == std::string::npos ? answer.size() : end + 1;
            if (line.rfind("TAG ", 0) == 0) continue;
            // "OPEN " only marks the single answer to an id: query; the ID follows it, so the mark
            // is cut off and the line is read like the others.
            if (line.rfind("OPEN ", 0) == 0) line.erase(0, 5);
            ids.push_back(line.substr(0, line.find(' ')));
        }
        return ids;
    }
};

TEST_P(Contract, LoginAnswersTheRoleOrAnErrorText) {
    EXPECT_EQ(get("/Login.api", "root").body, "OK ADMIN");
    EXPECT_EQ(get("/Login.api", "mod").body, "OK MOD");
    EXPECT_EQ(get("/Login.api", "alice").body, "OK");
    // A wrong password, an unknown name and a login without a signature must be indistinguishable,
    // down to the text.
    Reply wrong = send(client_get("localhost:8080", "/Login.api", "alice", "not-her-password"));
    Reply unknown = send(client_get("localhost:8080", "/Login.api", "nobody", "whatever"));
    Reply unsigned_login = get("/Login.api");
    for (const Reply& r : {wrong, unknown, unsigned_login}) {
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.body, "Неверный логин или пароль"_cp1251);
    }
}

TEST_P(Contract, FailedLoginsAreThrottledPerName) {
    // Five failures use up the attempts for this name, so the next login fails although its
    // password is right. Changing the limit on the server means changing this count.
    for (int k = 0; k < 5; ++k) send(client_get("localhost:8080", "/Login.api", "bob", "guess" + std::to_string(k)));
    // Even the right password is refused for a while; other names are not affected.
    EXPECT_EQ(get("/Login.api", "bob").body, "Слишком много попыток входа, подождите минуту"_cp1251);
    EXPECT_EQ(get("/Login.api", "alice").body, "OK");
}

TEST_P(Contract, FailedLoginsAreThrottledPerAddress) {
    // Guesses at many names from one address, several at a time.
    std::vector<std::thread> guessers;
    for (int t = 0; t < 6; ++t)
        guessers.emplace_back([&, t] {
            // t * 5 + k gives 30 different names, guess0 to guess29, each tried once. No name
            // comes near its own limit, so the refusal below can only come from counting by
            // address.
            for (int k = 0; k < 5; ++k)
                send(client_get("h", "/Login.api", "guess" + std::to_string(t * 5 + k), "nothing"));
        });
    for (std::thread& g : guessers) g.join();
    // alice has not failed once; she is refused because she shares the address with the guessers.
    EXPECT_EQ(get("/Login.api", "alice").body, "Слишком много попыток входа, подождите минуту"_cp1251);
    // Open requests from the address still work, as anonymous ones.
    EXPECT_EQ(get("/Search.api?Start=0&Count=20&Query=").status, 200);
}

TEST_P(Contract, RegistrationThroughTheWebForm) {
    Reply page = get("/register");
    EXPECT_NE(page.body.find("action=\"/register\""), std::string::npos);
    for (const char* field : {"name=\"user\"", "name=\"password\"", "name=\"password2\""})
        EXPECT_NE(page.body.find(field), std::string::npos) << field;

    // A browser's CRLF request; the password holds code page 1251 bytes, as the page asks.
    auto post = [&](const std::string& body) {
        // Browsers end their header lines with CRLF, while the program sends a bare line feed; the
        // server has to take both.
        return send("POST /register HTTP/1.1\r\nHost: localhost\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                    "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
    };
    // In a form body "%E0" is the single byte 0xE0 and "+" is a space. The login below signs with
    // exactly those decoded bytes, so it works only if the server decoded the password before
    // storing it.
    EXPECT_NE(post("user=carol&password=p%E0ss+w0rd&password2=p%E0ss+w0rd").body.find("создана"_cp1251),
              std::string::npos);
    EXPECT_EQ(send(client_get("localhost:8080", "/Login.api", "carol", "p\xE0ss w0rd")).body, "OK");

    struct Case {
        const char* body;
        const char* message;
    };
    // carol exists by now, and names are compared without regard to case, so CAROL is taken as
    // well. "short" has 5 characters, one below the minimum, and "da+ve" decodes to a name with a
    // space.
    const Case refused[] = {
        {"user=carol&password=another1&password2=another1", "уже занят"_cp1251},
        {"user=CAROL&password=another1&password2=another1", "уже занят"_cp1251},
        {"user=dave&password=another1&password2=another2", "не совпадают"_cp1251},
        {"user=dave&password=short&password2=short", "от 6 до 256"_cp1251},
        {"user=da+ve&password=another1&password2=another1", "латинские буквы"_cp1251},
        {"user=&password=another1&password2=another1", "латинские буквы"_cp1251},
    };
    for (const Case& c : refused) {
        Reply r = post(c.body);
        EXPECT_NE(r.body.find(c.message), std::string::npos) << c.body;
    }
    // dave appeared only in refused forms, so no account may exist under the password that was
    // tried.
    EXPECT_NE(send(client_get("localhost:8080", "/Login.api", "dave", "another1")).body, "OK");
    // A name given back in the form is escaped.
    Reply markup = post("user=%3Cscript%3Ex%3C%2Fscript%3E&password=another1&password2=another1");
    EXPECT_EQ(markup.body.find("<script>"), std::string::npos);
    // The name is put back into the form as escaped text, so markup in it is shown and not run.
    EXPECT_NE(markup.body.find("value=\"&lt;script&gt;x&lt;/script&gt;\""), std::string::npos);
    // The same form sent as multipart, as a form with another encoding type would be.
    EXPECT_NE(form("/register", {{"user", "erin"}, {"password", "erin-pass"}, {"password2", "erin-pass"}}, "")
                  .body.find("создана"_cp1251),
              std::string::npos);
    EXPECT_EQ(send(client_get("localhost:8080", "/Login.api", "erin", "erin-pass")).body, "OK");
}

TEST_P(Contract, UploadsComeBackByteForByte) {
    const TestWorld& w = test_world(1);
    const std::string pub = uploaded("alice", "Водопад"_cp1251, "Public", 1);
    const std::string priv = uploaded("alice", "secret", "Private", 2);
    // IDs are put into addresses without encoding and end at the first space of a result line, so
    // they may contain only digits and letters.
    EXPECT_TRUE(!pub.empty() && pub.size() <= 15 &&
                pub.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") ==
                    std::string::npos)
        << pub;
    EXPECT_NE(pub, priv);

    Reply save = get("/Get.api?Op=save&ID=" + pub);
    Reply thumb = get("/Get.api?Op=thumb&ID=" + pub);
    EXPECT_EQ(save.status, 200);
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes and not the binary data.
    EXPECT_TRUE(save.body == w.save) << save.body.size() << " bytes, not " << w.save.size();
    EXPECT_EQ(thumb.status, 200);
    EXPECT_TRUE(thumb.body == w.thumb);

    // A private save: its owner and staff get it, nobody else.
    struct Case {
        const char* user;
        int status;
    };
    // Those who may not see the save get 404, the same as for an ID that does not exist, so the
    // answer does not give away that there is a private save.
    const Case cases[] = {{"", 404}, {"bob", 404}, {"alice", 200}, {"mod", 200}, {"root", 200}};
    for (const Case& c : cases) {
        EXPECT_EQ(get("/Get.api?Op=save&ID=" + priv, c.user).status, c.status) << c.user;
        EXPECT_EQ(get("/Get.api?Op=thumb&ID=" + priv, c.user).status, c.status) << c.user;
    }
    // IDs are matched as exact text: a leading zero or a trailing letter makes another ID, even
    // where the number would be the same. A missing or unknown Op is also answered with 404.
    for (const std::string& bad : {std::string("Op=save&ID=999999"), "Op=save&ID=0" + pub, "Op=data&ID=" + pub,
                                   std::string("Op=save&ID="), "Op=save&ID=" + pub + "x", std::string("ID=1")})
        EXPECT_EQ(get("/Get.api?" + bad).status, 404) << bad;
}

TEST_P(Contract, SavingAgainUnderTheSameIdReplacesTheSave) {
    const std::string id = uploaded("alice", "first", "Public", 0);
    // A tag and a vote are added before the replacement, to see that they survive it.
    ASSERT_EQ(tag("добавить"_cp1251, id, "sand", "bob").body, "OK sand");
    ASSERT_EQ(form("/Vote.api", {{"ID", id}, {"Action", "+"}}, "bob").body, "OK");

    EXPECT_EQ(upload("alice", "second", "Private", 1, id).body, "OK " + id);
    EXPECT_TRUE(get("/Get.api?Op=save&ID=" + id, "alice").body == test_world(1).save);
    EXPECT_TRUE(get("/Get.api?Op=thumb&ID=" + id, "alice").body == test_world(1).thumb);
    EXPECT_EQ(get("/Get.api?Op=save&ID=" + id).status, 404);  // now private
    // The columns are published, votes up, votes down, author and name. Replacing made the save
    // private, so 0, while bob's vote is kept.
    EXPECT_EQ(search("user:alice", "alice").body, id + " 0 1 0 alice second\n");
    // Tags and votes stay with the save.
    EXPECT_EQ(form("/Tags.api", {{"ID", id}}, "alice").body, "sand");

    // Someone else's ID is refused and changes nothing; staff may replace it.
    EXPECT_EQ(upload("bob", "taken", "Public", 0, id).body, "Нет такого сохранения"_cp1251);  // private: not even seen
    // Made public again, so that bob can see it: the same attempt now tells him it is not his,
    // where a private save was reported as missing.
    ASSERT_EQ(upload("alice", "second", "Public", 1, id).body, "OK " + id);
    EXPECT_EQ(upload("bob", "taken", "Public", 0, id).body, "Это не ваше сохранение"_cp1251);
    EXPECT_EQ(upload("mod", "moderated", "Public", 2, id).body, "OK " + id);
    // The moderator's upload changes the name and the content, but alice stays the author and the
    // vote is still counted.
    EXPECT_EQ(search("id:" + id).body, "OPEN " + id + " 1 1 0 alice moderated\n");
    // An unknown ID is refused; it does not become a new save under that ID.
    EXPECT_EQ(upload("alice", "gone", "Public", 0, "424242").body, "Нет такого сохранения"_cp1251);
}

TEST_P(Contract, SearchListsPagesUsersAuthorsDatesAndIds) {
    // Upload order gives the dates; votes give the scores.
    const std::string a1 = uploaded("alice", "Big Sand", "Public", 0);
    const std::string a2 = uploaded("alice", "water", "Public", 1);
    const std::string a3 = uploaded("alice", "hidden sand", "Private", 0);
    const std::string b1 = uploaded("bob", "SAND castle", "Public", 2);
    // The scores become 2 for a2, 0 for a1 and a3, and -1 for b1. That differs from the order of
    // upload, so sorting by score and by date cannot be confused.
    ASSERT_EQ(form("/Vote.api", {{"ID", a2}, {"Action", "+"}}, "bob").body, "OK");
    ASSERT_EQ(form("/Vote.api", {{"ID", a2}, {"Action", "+"}}, "mod").body, "OK");
    ASSERT_EQ(form("/Vote.api", {{"ID", b1}, {"Action", "-"}}, "alice").body, "OK");
    ASSERT_EQ(tag("добавить"_cp1251, a1, "desert", "bob").body, "OK desert");
    ASSERT_EQ(tag("добавить"_cp1251, b1, "desert", "bob").body, "OK desert");
    ASSERT_EQ(tag("добавить"_cp1251, b1, "Замок"_cp1251, "bob").body, "OK desert " + std::string("Замок"_cp1251));
    ASSERT_EQ(tag("добавить"_cp1251, a3, "secretive", "alice").body, "OK secretive");

    // The front page: TAG lines of published saves, then every published save by score,
    // then newest first; private saves never appear to others.
    EXPECT_EQ(search("", "", "&t=30").body, "TAG desert 2\nTAG " + std::string("Замок"_cp1251) + " 1\n" + a2 +
                                                " 1 2 0 alice water\n" + a1 + " 1 0 0 alice Big Sand\n" + b1 +
                                                " 1 0 1 bob SAND castle\n");
    // t limits the TAG lines and Count limits the results, each on its own.
    EXPECT_EQ(search("", "", "&t=1", 0, 1).body, "TAG desert 2\n" + a2 + " 1 2 0 alice water\n");
    EXPECT_EQ(search("").body.find("TAG"), std::string::npos);  // no t, no TAG lines
    // Paging.
    EXPECT_EQ(ids_in(search("", "", "", 1, 1).body), std::vector<std::string>{a1});
    // Paging counts from 0: from the third result on only b1 is left, although 5 were asked for.
    // Starting at 3 gives an empty answer and no error.
    EXPECT_EQ(ids_in(search("", "", "", 2, 5).body), std::vector<std::string>{b1});
    EXPECT_EQ(search("", "", "", 3, 5).body, "");
    // Words match names and tags in any letter case, all words together.
    EXPECT_EQ(ids_in(search("sand").body), (std::vector<std::string>{a1, b1}));
    EXPECT_EQ(ids_in(search("sand BIG").body), std::vector<std::string>{a1});
    EXPECT_EQ(ids_in(search("DESERT").body), (std::vector<std::string>{a1, b1}));
    // The tag was stored with a capital letter, so ignoring case has to work for Cyrillic in code
    // page 1251 too, not just for ASCII.
    EXPECT_EQ(ids_in(search("замок"_cp1251).body), std::vector<std::string>{b1});
    // A private save must not be found through its tag either.
    EXPECT_EQ(ids_in(search("secretive").body), std::vector<std::string>{});
    EXPECT_EQ(ids_in(search("sort:date").body), (std::vector<std::string>{b1, a2, a1}));
    // user: shows private saves to their owner and to staff only; автор: never.
    EXPECT_EQ(ids_in(search("user:alice sort:date", "alice").body), (std::vector<std::string>{a3, a2, a1}));
    EXPECT_EQ(ids_in(search("user:alice sort:date", "root").body), (std::vector<std::string>{a3, a2, a1}));
    EXPECT_EQ(ids_in(search("user:alice sort:date", "bob").body), (std::vector<std::string>{a2, a1}));
    EXPECT_EQ(ids_in(search("user:alice sort:date").body), (std::vector<std::string>{a2, a1}));
    // The same owner asks, but this prefix lists published saves only.
    EXPECT_EQ(ids_in(search("автор:alice sort:date"_cp1251, "alice").body), (std::vector<std::string>{a2, a1}));
    // user: can be combined with words. Both saves have score 0, so the newer a3 comes first.
    EXPECT_EQ(ids_in(search("user:alice sand", "alice").body), (std::vector<std::string>{a3, a1}));
    // id: answers one OPEN line, for a private save only to those who may see it.
    EXPECT_EQ(search("id:" + b1).body, "OPEN " + b1 + " 1 0 1 bob SAND castle\n");
    EXPECT_EQ(search("id:" + a3).body, "");
    EXPECT_EQ(search("id:" + a3, "alice").body, "OPEN " + a3 + " 0 0 0 alice hidden sand\n");
    // The score column only with ShowVotes=true.
    EXPECT_EQ(search("water", "", "&ShowVotes=true").body, a2 + " 1 2 2 0 alice water\n");
    EXPECT_EQ(search("castle", "", "&ShowVotes=true").body, b1 + " 1 -1 0 1 bob SAND castle\n");
}

TEST_P(Contract, CountIsCappedAndBadNumbersFallBack) {
    for (int k = 0; k < 3; ++k) uploaded("bob", "s" + std::to_string(k), "Public");
    // A count far too large is no error; the three saves are listed as usual.
    EXPECT_EQ(ids_in(get("/Search.api?Start=0&Count=100000&Query=").body).size(), 3u);
    EXPECT_EQ(ids_in(get("/Search.api?Start=-5&Count=x&Query=").body).size(), 3u);
    // This start does not fit into 64 bits. Two results come back, so it fell back to the
    // beginning; kept as a huge offset it would give an empty page.
    EXPECT_EQ(ids_in(get("/Search.api?Start=99999999999999999999&Count=2&Query=").body).size(), 2u);
}

TEST_P(Contract, VotesOncePerUserAndNeverOnOnesOwnSave) {
    const std::string id = uploaded("alice", "votable", "Public");
    // Without an Action the request only reads the user's own vote: empty for none, otherwise "+"
    // or "-".
    EXPECT_EQ(form("/Vote.api", {{"ID", id}}, "bob").body, "");
    EXPECT_EQ(form("/Vote.api", {{"ID", id}, {"Action", "-"}}, "bob").body, "OK");
    EXPECT_EQ(form("/Vote.api", {{"ID", id}}, "bob").body, "-");
    // A vote is final: bob cannot turn his minus into a plus.
    EXPECT_EQ(form("/Vote.api", {{"ID", id}, {"Action", "+"}}, "bob").body, "Вы уже голосовали"_cp1251);
    EXPECT_EQ(form("/Vote.api", {{"ID", id}, {"Action", "+"}}, "mod").body, "OK");
    EXPECT_EQ(form("/Vote.api", {{"ID", id}}, "mod").body, "+");
    EXPECT_EQ(form("/Vote.api", {{"ID", id}, {"Action", "+"}}, "alice").body,
              "Нельзя голосовать за своё сохранение"_cp1251);
    EXPECT_EQ(form("/Vote.api", {{"ID", id}, {"Action", "up"}}, "root").body, "Неверный запрос"_cp1251);
    EXPECT_EQ(form("/Vote.api", {{"ID", "777"}, {"Action", "+"}}, "root").body, "Нет такого сохранения"_cp1251);
    // Only the two accepted votes are counted, one up and one down; the refused ones left no
    // trace.
    EXPECT_EQ(search("votable").body, id + " 1 1 1 alice votable\n");
}

TEST_P(Contract, TagsAddRemoveAndVotes) {
    const std::string id = uploaded("alice", "tagged", "Public");
    const std::string add = "добавить"_cp1251, remove = "удалить"_cp1251, up = "голос"_cp1251,
                      down = "меньше"_cp1251;
    // A successful tag request answers with the whole list after the change, so each line below
    // checks the outcome of all steps so far.
    EXPECT_EQ(tag(add.c_str(), id, "one", "bob").body, "OK one");
    EXPECT_EQ(tag(add.c_str(), id, "two", "alice").body, "OK one two");
    EXPECT_EQ(tag(add.c_str(), id, "ONE", "mod").body, "OK one two");  // there already, in any case
    EXPECT_EQ(form("/Tags.api", {{"ID", id}}, "").body, "one two");
    // One case for each rule: too short, a space, one character too long, and two control
    // characters. A tag with a space or a line break would split the lists and TAG lines it is
    // printed in. The 31 characters below are just allowed.
    for (const std::string& bad : {std::string(""), std::string("two words"), std::string(32, 'x'),
                                   std::string("line\nbreak"), std::string("tab\there")})
        EXPECT_EQ(tag(add.c_str(), id, bad, "bob").body, "Тег: от 1 до 31 знака без пробелов"_cp1251) << bad;
    EXPECT_EQ(tag(add.c_str(), id, std::string(31, 'x'), "bob").body, "OK one two " + std::string(31, 'x'));

    // Removing: the owner and staff only.
    EXPECT_EQ(tag(remove.c_str(), id, "one", "bob").body, "Это не ваше сохранение"_cp1251);
    EXPECT_EQ(tag(remove.c_str(), id, "one", "alice").body, "OK two " + std::string(31, 'x'));
    EXPECT_EQ(tag(remove.c_str(), id, std::string(31, 'x'), "mod").body, "OK two");

    // Votes: once per user and tag; below -2 the tag is gone.
    EXPECT_EQ(tag(up.c_str(), id, "two", "bob").body, "OK two");
    EXPECT_EQ(tag(up.c_str(), id, "two", "bob").body, "Вы уже голосовали за этот тег"_cp1251);
    // The second vote is refused in the other direction as well, so a vote cannot be taken back.
    EXPECT_EQ(tag(down.c_str(), id, "two", "bob").body, "Вы уже голосовали за этот тег"_cp1251);
    EXPECT_EQ(tag(down.c_str(), id, "two", "alice").body, "OK two");
    EXPECT_EQ(tag(down.c_str(), id, "two", "mod").body, "OK two");
    EXPECT_EQ(tag(down.c_str(), id, "TWO", "root").body, "OK two");  // score -2: still there
    EXPECT_EQ(form("/Register.api", {}, "").status, 404);
    EXPECT_EQ(tag(add.c_str(), id, "three", "bob").body, "OK two three");
    // The score goes -1, -2, -3, and only root's vote takes it below -2. That answer already lists
    // the tags without "three".
    for (const char* user : {"alice", "mod", "root"})
        EXPECT_EQ(tag(down.c_str(), id, "three", user).body, user == std::string("root") ? "OK two" : "OK two three");
    EXPECT_EQ(tag(up.c_str(), id, "nothing", "bob").body, "Нет такого тега"_cp1251);
    EXPECT_EQ(tag("unknown", id, "two", "bob").body, "Неизвестная операция"_cp1251);
    // A request without any Op gets the same answer as one with an unknown Op.
    EXPECT_EQ(form("/Tag.api", {{"ID", id}, {"Tag", "two"}}, "bob").body, "Неизвестная операция"_cp1251);
}

TEST_P(Contract, DeletingByOwnerModeratorOrAdminOnly) {
    // Three saves, one for each kind of user who may delete: the owner, a moderator and an
    // administrator.
    const std::string a = uploaded("alice", "a", "Public"), b = uploaded("alice", "b", "Public"),
                      c = uploaded("alice", "c", "Public");
    // The first save gets a tag and a vote, so that its deletion has something besides the save to
    // remove.
    ASSERT_EQ(tag("добавить"_cp1251, a, "gone", "bob").body, "OK gone");
    ASSERT_EQ(form("/Vote.api", {{"ID", a}, {"Action", "+"}}, "bob").body, "OK");
    EXPECT_EQ(form("/Delete.api", {{"ID", a}}, "bob").body, "Это не ваше сохранение"_cp1251);
    // The refused deletion must leave the save available.
    EXPECT_EQ(get("/Get.api?Op=save&ID=" + a).status, 200);
    EXPECT_EQ(form("/Delete.api", {{"ID", a}}, "alice").body, "OK");
    EXPECT_EQ(form("/Delete.api", {{"ID", b}}, "mod").body, "OK");
    EXPECT_EQ(form("/Delete.api", {{"ID", c}}, "root").body, "OK");
    for (const std::string& id : {a, b, c}) {
        EXPECT_EQ(get("/Get.api?Op=save&ID=" + id).status, 404);
        // Deleting a second time answers as for an unknown ID, also for root, who may delete
        // everything.
        EXPECT_EQ(form("/Delete.api", {{"ID", id}}, "root").body, "Нет такого сохранения"_cp1251);
    }
    EXPECT_EQ(search("", "", "&t=30").body, "");  // the tag went with the save
    // IDs are never given out again.
    const std::string d = uploaded("alice", "d", "Public");
    // If an ID came back into use, an old reference to a deleted save would open somebody else's.
    for (const std::string& id : {a, b, c}) EXPECT_NE(d, id);
}

TEST_P(Contract, UploadsAtTheSameTimeAreEachCheckedAndKept) {
    // Different worlds from several connections at once: every upload is checked on
    // its own bytes and stored as sent.
    constexpr int UPLOADS = 12;
    // The vector has its full size before the threads start and each thread writes only its own
    // element, so no lock is needed.
    std::vector<std::string> answers(UPLOADS);
    for (int k = 0; k < 3; ++k) ASSERT_FALSE(test_world(k).save.empty());  // made before the threads
    std::vector<std::thread> threads;
    for (int k = 0; k < UPLOADS; ++k)
        threads.emplace_back([&, k] {
            const TestWorld& w = test_world(k % 3);
            // Uploads 3, 7 and 11 lose their last 7 bytes. With k % 3 picking the world, each of
            // the three worlds is damaged once and sent whole three times.
            const std::string save = k % 4 == 3 ? w.save.substr(0, w.save.size() - 7) : w.save;
            answers[k] = send(client_form("h", "/Save.api",
                                          {{"Name", "w" + std::to_string(k)}, {"Data:save.bin", save},
                                           {"Thumb:thumb.bin", w.thumb}, {"Publish", "Public"}},
                                          k % 2 ? "alice" : "bob", k % 2 ? "alice-secret" : "bob-secret"))
                             .body;
        });
    // The answers may be read only after every thread has finished.
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < UPLOADS; ++k) {
        SCOPED_TRACE(k);
        if (k % 4 == 3) {
            EXPECT_EQ(answers[k], "Сохранение испорчено"_cp1251);
            continue;
        }
        ASSERT_EQ(answers[k].substr(0, 3), "OK ");
        // A mix-up between connections would store another upload's world, so the bytes are
        // compared with the world this upload sent.
        EXPECT_TRUE(get("/Get.api?Op=save&ID=" + answers[k].substr(3)).body == test_world(k % 3).save);
    }
}

TEST_P(Contract, TheProgramsSearchReaderTakesTheAnswers) {
    const std::string castle = "Замок из песка"_cp1251;
    std::string first;
    // 22 saves are one more than the largest page asked for below, so both pages come back full.
    for (int k = 0; k < 22; ++k) {
        const TestWorld& w = test_world(k % 3);
        Reply r = send(client_form("h", "/Save.api",
                                   {{"Name", k ? "filler " + std::to_string(k) : castle}, {"Data:save.bin", w.save},
                                    {"Thumb:thumb.bin", w.thumb}, {"Publish", "Public"}},
                                   "alice", "alice-secret"));
        ASSERT_EQ(r.body.substr(0, 3), "OK ");
        if (!k) first = r.body.substr(3);
    }
    // The castle is the oldest save and would come last among equal scores; this vote puts it
    // first, where the checks below expect it.
    ASSERT_EQ(form("/Vote.api", {{"ID", first}, {"Action", "+"}}, "bob").body, "OK");
    ASSERT_EQ(tag("добавить"_cp1251, first, "замок"_cp1251, "bob").body.substr(0, 3), "OK ");

    // The front page as the browser asks for it: TAG lines, then 16 results.
    Reply front = get("/Search.api?Start=0&Count=16&t=30&Query=", "alice");
    SearchAnswer answer;
    // The reader returns the number of results without the TAG lines, so 16 must match Count even
    // though a tag line comes first.
    EXPECT_EQ(parse_search_answer(reinterpret_cast<const uint8_t*>(front.body.data()), front.body.size(), false,
                                  answer),
              16);
    ASSERT_EQ(answer.tags.size(), 1u);
    EXPECT_EQ(answer.tags[0].name, "замок"_cp1251);
    EXPECT_EQ(answer.tags[0].count, 1);
    ASSERT_FALSE(answer.results.empty());
    EXPECT_EQ(answer.results[0].id, first);
    // The name is the last column and contains spaces; the reader has to take it to the end of the
    // line and leave the code page 1251 bytes as they are.
    EXPECT_EQ(answer.results[0].name, castle);
    EXPECT_EQ(answer.results[0].author, "alice");
    EXPECT_EQ(answer.results[0].votes_up, 1);
    EXPECT_EQ(answer.results[0].published, 1);
    // A later page of 21 tells that another page exists; scores with ShowVotes.
    Reply page = get("/Search.api?Start=0&Count=21&ShowVotes=true&Query=" + client_encoded("user:alice"), "alice");
    // The browser asks for one result more than it shows: getting BROWSER_RESULTS + 1 tells it
    // that there is a next page. The `true` has to go with ShowVotes=true in the request, since
    // the lines then have one column more.
    EXPECT_EQ(parse_search_answer(reinterpret_cast<const uint8_t*>(page.body.data()), page.body.size(), true, answer),
              BROWSER_RESULTS + 1);
    EXPECT_EQ(answer.results[0].score, 1);
    // An id: answer opens at once.
    Reply open = get("/Search.api?Start=0&Count=21&Query=" + client_encoded("id:" + first));
    EXPECT_EQ(parse_search_answer(reinterpret_cast<const uint8_t*>(open.body.data()), open.body.size(), false, answer),
              1);
    // The flag comes from the "OPEN" mark of the line, which the server writes only for an id:
    // query.
    EXPECT_TRUE(answer.open_at_once);
    EXPECT_EQ(answer.results[0].name, castle);
}

// Runs the whole contract once per entry of SERVICE_BACKENDS, so a change that suits only one of
// them fails under the other's name.
INSTANTIATE_TEST_SUITE_P(Backends, Contract, testing::ValuesIn(SERVICE_BACKENDS), backend_name);

}  // namespace

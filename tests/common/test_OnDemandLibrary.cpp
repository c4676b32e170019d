// Libraries opened at their first use: a missing one gives a plain reason and no function, and the
// stand-ins for libcurl's functions reach the library itself.
#include "platform/OnDemandLibrary.h"

#include <curl/curl.h>
#include <gtest/gtest.h>

TEST(OnDemandLibrary, aMissingLibraryGivesNoFunctionAndSaysWhichFileItLacks)
{
    OnDemandLibrary missing("libmarqueta-not-installed.so.1");
    EXPECT_EQ(missing.function("anything"), nullptr);
    EXPECT_TRUE(missing.error().contains(QLatin1String("libmarqueta-not-installed.so.1"))) << missing.error().toStdString();
    // Asked again, it stays missing with the same reason rather than failing differently.
    EXPECT_EQ(missing.function("anything"), nullptr);
    EXPECT_TRUE(missing.error().contains(QLatin1String("libmarqueta-not-installed.so.1")));
}

TEST(OnDemandLibrary, aLibraryThatIsThereGivesItsFunctionsAndNamesOneItLacks)
{
    OnDemandLibrary curl("libcurl.so.4");
    auto *version = curl.function<char *()>("curl_version");
    ASSERT_NE(version, nullptr) << curl.error().toStdString();
    EXPECT_TRUE(QByteArray(version()).startsWith("libcurl/"));
    EXPECT_TRUE(curl.error().isEmpty());
    EXPECT_EQ(curl.function("curl_no_such_function"), nullptr);
    EXPECT_EQ(curl.error(), QStringLiteral("libcurl.so.4 has no function curl_no_such_function"));
}

TEST(OnDemandLibrary, theCurlStandInsPassEachKindOfOptionValueThrough)
{
    // One option of each kind the forwarder reads differently: a long, a string, a curl_off_t, and a
    // read back through getinfo.
    CURL *handle = curl_easy_init();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_TIMEOUT, 5L), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_URL, "http://127.0.0.1:1/"), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_INFILESIZE_LARGE, curl_off_t(1) << 33), CURLE_OK);
    EXPECT_EQ(curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "nosuchprotocol"), CURLE_UNSUPPORTED_PROTOCOL);
    char *url = nullptr;
    EXPECT_EQ(curl_easy_getinfo(handle, CURLINFO_EFFECTIVE_URL, &url), CURLE_OK);
    ASSERT_NE(url, nullptr);
    EXPECT_STREQ(url, "http://127.0.0.1:1/");
    curl_slist *list = curl_slist_append(nullptr, "X-Test: 1");
    ASSERT_NE(list, nullptr);
    EXPECT_STREQ(list->data, "X-Test: 1");
    curl_slist_free_all(list);
    EXPECT_STREQ(curl_easy_strerror(CURLE_OK), "No error");
    curl_easy_cleanup(handle);
}

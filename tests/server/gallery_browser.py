"""The web gallery in a real browser: headless Chromium driven by chromedriver.

Arguments: BASE_URL SAVE_ID SAVE_NAME TAG PROFILE_DIR. Registers the account "carol"
through the form, finds the save's thumbnail on the front page, searches for it, opens
its page, and checks that no markup from its name became an element or ran a script.
Exits 0 when everything holds, else prints what failed and exits 1.
"""
import os
import sys

from selenium import webdriver
from selenium.common.exceptions import NoAlertPresentException, WebDriverException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait


def browser(profile, log):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--user-data-dir=" + profile):
        options.add_argument(flag)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to start its sandbox as root
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver", log_path=log), options=options)


def navigate(driver, action):
    """Runs an action that loads another page (a click, a submit) and waits until the
    new page is there and loaded: a click returns before the browser has left the old
    one. The old page is marked with a script variable the new one does not have, since
    asking for an element of a page being replaced can fail in more ways than one."""
    driver.execute_script("window.oldPage = true")
    action()
    WebDriverWait(driver, 30, ignored_exceptions=(WebDriverException,)).until(
        lambda d: d.execute_script("return window.oldPage === undefined && document.readyState === 'complete'"))


def no_script_ran(driver):
    try:
        driver.switch_to.alert
        return False
    except NoAlertPresentException:
        return True


def main():
    base, save_id, save_name, tag, profile = sys.argv[1:6]
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)

    driver = browser(profile, os.path.join(profile, "..", "chromedriver.log"))
    try:
        driver.set_page_load_timeout(30)
        driver.get(base + "/")
        navigate(driver, driver.find_element(By.LINK_TEXT, "Регистрация").click)
        driver.find_element(By.NAME, "user").send_keys("carol")
        driver.find_element(By.NAME, "password").send_keys("carol-secret")
        driver.find_element(By.NAME, "password2").send_keys("carol-secret")
        navigate(driver, driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click)
        check("Учётная запись создана" in driver.find_element(By.TAG_NAME, "body").text, "registration")

        driver.get(base + "/")
        thumb = driver.find_element(By.CSS_SELECTOR, "#save-%s img" % save_id)
        loaded = driver.execute_script("return arguments[0].complete && arguments[0].naturalWidth", thumb)
        check(loaded == 153, "thumbnail drawn on the front page (width %r)" % loaded)
        check(no_script_ran(driver) and not driver.find_elements(By.CSS_SELECTOR, "img[src='x']"),
              "no markup from the name on the front page")

        box = driver.find_element(By.ID, "q")
        box.send_keys(tag)
        navigate(driver, box.submit)
        found = driver.find_elements(By.CSS_SELECTOR, ".save")
        check(len(found) == 1 and found[0].get_attribute("id") == "save-" + save_id,
              "search for the tag finds only the save")
        check(driver.find_element(By.ID, "q").get_attribute("value") == tag, "the search box keeps the words")

        navigate(driver, found[0].find_element(By.CSS_SELECTOR, ".name a").click)
        check(driver.current_url.endswith("/save/" + save_id), "the save's page opens")
        check(driver.find_element(By.CSS_SELECTOR, "h1.name").text == save_name, "the name is shown as text")
        check(tag in driver.find_element(By.CSS_SELECTOR, ".tags").text, "the tag is shown")
        big = driver.find_element(By.CSS_SELECTOR, "img[src*='large=1']")
        check(driver.execute_script("return arguments[0].naturalWidth", big) == 306, "large thumbnail drawn")
        link = driver.find_element(By.ID, "download").get_attribute("href")
        check(link == base + "/Get.api?Op=save&ID=" + save_id, "download link (%s)" % link)
        check(no_script_ran(driver) and not driver.find_elements(By.CSS_SELECTOR, "img[src='x']"),
              "no markup from the name on the save's page")
    finally:
        driver.quit()
    for f in failures:
        print("failed:", f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

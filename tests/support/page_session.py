"""A page the tools write, opened in headless Chromium through Selenium.

The page checks (the search's report, the study's page) share this: starting
the browser, collecting the console's errors, waiting for a condition and
taking screenshots of the whole page. Each check passes its own fail and
missing, which print in its own name and end it.
"""
import os

CHROMIUM = ("/usr/bin/chromium", "/usr/bin/chromium-browser")
CHROMEDRIVER = ("/usr/bin/chromedriver",)
WIDTH = 1280


class PageSession:
    def __init__(self, shots, fail, missing):
        try:
            from selenium import webdriver
            from selenium.webdriver.common.by import By
            from selenium.webdriver.support.ui import WebDriverWait
        except ImportError:
            missing("python3-selenium")
        chromium = next((p for p in CHROMIUM if os.path.exists(p)), None)
        driver_path = next((p for p in CHROMEDRIVER if os.path.exists(p)), None)
        if chromium is None or driver_path is None:
            missing("Chromium or its driver (packages chromium, chromium-driver)")
        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                         f"--window-size={WIDTH},1600", "--allow-file-access-from-files"):
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = webdriver.ChromeService(executable_path=driver_path) if hasattr(webdriver, "ChromeService") else \
            webdriver.chrome.service.Service(executable_path=driver_path)
        self.driver = webdriver.Chrome(service=service, options=options)
        self.errors = []  # the console's errors so far
        self._by = By
        self._wait = WebDriverWait
        self._shots = shots
        self._fail = fail

    def collect_console(self):
        for entry in self.driver.get_log("browser"):
            if entry["level"] in ("SEVERE", "ERROR"):
                self.errors.append(entry["message"])

    def wait_for(self, condition, what, timeout=30):
        try:
            self._wait(self.driver, timeout).until(lambda d: condition(d))
        except Exception:
            self.collect_console()
            self._fail(f"timed out waiting for {what}; console errors: {self.errors}")

    def wait_for_body(self, attribute, value, what):
        """Waits until the page's body says attribute=value (the pages' way of saying they are drawn)."""
        self.wait_for(lambda d: d.find_element(self._by.TAG_NAME, "body").get_attribute(attribute) == value, what)

    def screenshot(self, name, height_script="return document.documentElement.scrollHeight"):
        """The whole page (or its top down to height_script's answer), into the screenshot folder: the
        window's inner height is set to it first."""
        height = self.driver.execute_script(height_script)
        frame = self.driver.execute_script("return window.outerHeight - window.innerHeight")
        self.driver.set_window_size(WIDTH, min(max(height, 600), 6000) + frame)
        self.driver.save_screenshot(os.path.join(self._shots, name))

    def quit(self):
        self.driver.quit()

"""The desktop's browser for the tests of the spreadsheets external: it is sent to the sign-in page, tries a forged
answer on the loopback port first (and writes the status that it got to $GOOGLE_TEST_FORGED), then follows the page
to where the service sends it back. Each run adds a line to $GOOGLE_TEST_BROWSER_RUNS.

    google_browser.py URL
"""
import http.client
import os
import sys
import urllib.parse


def get(url):
    parts = urllib.parse.urlsplit(url)
    connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=30)
    connection.request("GET", parts.path + ("?" + parts.query if parts.query else ""))
    response = connection.getresponse()
    response.read()
    return response.status, response.getheader("Location")


page = sys.argv[1]
with open(os.environ["GOOGLE_TEST_BROWSER_RUNS"], "a") as runs:
    runs.write(page + "\n")
redirect = dict(urllib.parse.parse_qsl(urllib.parse.urlsplit(page).query))["redirect_uri"]
status, _ = get(redirect + "?code=forged&state=forged")
with open(os.environ["GOOGLE_TEST_FORGED"], "w") as forged:
    forged.write(str(status))
status, location = get(page)
if location:
    get(location)

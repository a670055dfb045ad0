#!/usr/bin/env python3
"""An FTP server on 127.0.0.1 for the URL tests that lets anyone read and write FOLDER: prints its port, then serves
until killed.

    ftp_server.py FOLDER
"""
import logging
import sys
import warnings

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

import parent_watch


def main(folder):
    logging.disable(logging.CRITICAL)
    # Writing is what the tests do; the warning about it would be taken for the port.
    warnings.simplefilter("ignore")
    authorizer = DummyAuthorizer()
    authorizer.add_anonymous(folder, perm="elradfmw")
    handler = FTPHandler
    handler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), handler)
    print(server.socket.getsockname()[1], flush=True)
    parent_watch.start()
    server.serve_forever()


if __name__ == "__main__":
    main(sys.argv[1])

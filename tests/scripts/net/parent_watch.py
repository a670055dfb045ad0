'''Ends a test's server when the process that started it goes.

The tests start their servers under `timeout`, which goes when the program under test quits; a server left without
its parent would otherwise serve on, unseen, for as long as the machine runs.
'''

import os
import threading
import time


def _exit_when_orphaned(parent):
    while os.getppid() == parent:
        time.sleep(1)
    os._exit(0)


def start():
    threading.Thread(target=_exit_when_orphaned, args=(os.getppid(),), daemon=True).start()

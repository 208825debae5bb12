"""The life of a test peer: it tells the test its port and ends when asked.

The test waits for READY_FILE to hold the port, and asks for the end with a file
"stop" beside READY_FILE or by removing that directory; a peer that nobody ends
goes after ten minutes.
"""
import os
import threading
import time


def _end_when_released(work):
    start = time.monotonic()
    while os.path.isdir(work) and not os.path.exists(os.path.join(work, "stop")):
        if time.monotonic() - start > 600:
            break
        time.sleep(0.05)
    os._exit(0)


def announce(ready, port):
    """Writes the port into READY_FILE at once and starts watching for the end."""
    work = os.path.dirname(os.path.abspath(ready))
    threading.Thread(target=_end_when_released, args=(work,), daemon=True).start()
    with open(ready + ".tmp", "w") as f:
        f.write(str(port))
    os.replace(ready + ".tmp", ready)

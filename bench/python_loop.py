"""The Python layer's cost on a loop over 100,000 matches of a path: bare iteration, iteration
reading an attribute of every match, and a list of the matches, each the best of five runs.

    cmake --preset bench && cmake --build --preset bench --target libfi
    PYTHONPATH=build/bench/python python3 bench/python_loop.py
"""

import sys
import time

import libfi

COUNT = 100_000


def best_of(runs, work):
    best = float("inf")
    for _ in range(runs):
        start = time.perf_counter()
        result = work()
        best = min(best, time.perf_counter() - start)
    return best, result


def main():
    document = ('<Model name="Plant">'
                + "".join(f'<Node name="Stream" id="{i}"/>' for i in range(COUNT))
                + "</Model>")
    model = libfi.Model.load(document)
    root = model.root

    def bare():
        count = 0
        for _ in root.select("Stream"):
            count += 1
        return count

    def reading():
        total = 0
        for node in root.select("Stream"):
            total += len(node["id"])
        return total

    def listing():
        return len(list(root.select("Stream")))

    print(f"{COUNT} matches of 'Stream', {sys.version.split()[0]}")
    for name, work in (("iterate", bare), ("iterate, read node['id']", reading),
                       ("list(select(...))", listing)):
        seconds, _ = best_of(5, work)
        print(f"  {name:28} {seconds * 1000:8.1f} ms  {seconds / COUNT * 1e9:7.0f} ns per match")


if __name__ == "__main__":
    main()

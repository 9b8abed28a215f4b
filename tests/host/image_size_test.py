#!/usr/bin/python3
"""Holds each image to its size goal: fails, with the size and the goal, when
an image's file is larger than its goal.
Usage: image_size_test.py IMAGE GOAL [IMAGE GOAL ...]
"""
import os
import sys

pairs = sys.argv[1:]
if not pairs or len(pairs) % 2:
    sys.exit("usage: image_size_test.py IMAGE GOAL [IMAGE GOAL ...]")
failed = False
for image, goal in zip(pairs[::2], pairs[1::2]):
    size, goal = os.path.getsize(image), int(goal)
    over = size > goal
    failed |= over
    print(f"{'FAILED: ' if over else ''}{os.path.basename(image)}: {size} bytes, goal <= {goal}"
          f"{f' ({size - goal} over)' if over else f' ({goal - size} to spare)'}")
sys.exit(1 if failed else 0)

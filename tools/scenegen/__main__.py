import os
import sys

if not __package__:
    # Run as `python3 tools/scenegen`: import the package by its name.
    sys.path[0] = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

from scenegen.cli import main  # noqa: E402

sys.exit(main())

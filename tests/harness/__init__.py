# SPDX-License-Identifier: MIT
"""What the tests, the benchmarks and the scripts share."""

# Sources that compile on their own rather than in their target's unity units:
# each defines a helper, a constant, a macro or a fixture under the same name as
# another source of its target (paths from the top of the tree).
set(SUITE_UNITY_ALONE
)

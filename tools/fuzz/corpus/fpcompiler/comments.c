a
/* one
 two
 */ b
# skipped

c
/*
 * An outside reader for our database files: the same SQLCipher release built
 * with nothing but its defaults, none of the core's code. It keys a file with
 * a raw key given as 64 hex digits, runs SQL and prints every row, columns
 * separated by '|'. Exit status 0 on success, 1 on any failure.
 *
 *   stock_sqlcipher_check <file> <64 hex digits> <sql>
 */
#include <stdio.h>
#include <string.h>

#include "sqlite3.h"

static int print_row(void* unused, int columns, char** values, char** names) {
  (void)unused;
  (void)names;
  for (int i = 0; i < columns; ++i) {
    if (i > 0) fputc('|', stdout);
    fputs(values[i] ? values[i] : "NULL", stdout);
  }
  fputc('\n', stdout);
  return 0;
}

int main(int argc, char** argv) {
  if (argc != 4 || strlen(argv[2]) != 64) {
    fprintf(stderr, "usage: %s <file> <64 hex digits> <sql>\n", argv[0]);
    return 1;
  }
  sqlite3* db = NULL;
  if (sqlite3_open(argv[1], &db) != SQLITE_OK) {
    fprintf(stderr, "open: %s\n", sqlite3_errmsg(db));
    return 1;
  }
  char key_statement[100];
  snprintf(key_statement, sizeof key_statement, "PRAGMA key = \"x'%s'\";", argv[2]);
  char* error = NULL;
  if (sqlite3_exec(db, key_statement, NULL, NULL, &error) != SQLITE_OK ||
      sqlite3_exec(db, argv[3], print_row, NULL, &error) != SQLITE_OK) {
    fprintf(stderr, "%s\n", error ? error : sqlite3_errmsg(db));
    sqlite3_free(error);
    sqlite3_close(db);
    return 1;
  }
  return sqlite3_close(db) == SQLITE_OK ? 0 : 1;
}

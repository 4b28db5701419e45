// The program's text rules for the sqlite3 shell: `.load <program folder>/libkravelo_sqlite_ext`
// gives the shell the collation KVPT (with LIKE, lower, upper and the sums as the program has
// them), so that it reads the company file's text indexes and rebuilds them (REINDEX, VACUUM)
// by the program's order. Without it the shell refuses those statements.
#include "db/SqliteFuncoes.h"

#include <cstring>
#include <sqlite3ext.h>
SQLITE_EXTENSION_INIT1

extern "C" __attribute__((visibility("default"))) int sqlite3_kravelosqliteext_init(sqlite3* db, char** erro,
                                                                                      const sqlite3_api_routines* api)
{
    SQLITE_EXTENSION_INIT2(api);
    const platform::Resultado r = db::sqlite::registaFuncoes(db);
    if (r) return SQLITE_OK;
    if (erro) {
        const QByteArray t = r.paraRegisto().toUtf8();
        *erro = static_cast<char*>(sqlite3_malloc(int(t.size()) + 1));
        if (*erro) std::memcpy(*erro, t.constData(), size_t(t.size()) + 1);
    }
    return SQLITE_ERROR;
}

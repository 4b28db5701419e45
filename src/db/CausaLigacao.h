#pragma once
#include <QString>

// The one cause the program's failures share while it lasts: a connection to the company's
// database lost, its file replaced, its server stopped. The connections mark it as they meet
// it, in Portuguese with its reason, and clear it once a connection to the same database opens
// again; the screens' failure boxes that name that database tell it once, in place of the box
// of whichever screen met it first, and only go to the log after it while it lasts (one cause,
// one box).
namespace db::causa {

// chave: the database as every message of its failures names it (the server's "host:port",
// the file's path). Until the cause is told, a later mark replaces its words (why the
// connection did not open again says more than that it was lost).
void marca(const QString& chave, const QString& texto);
void limpa(const QString& chave);
// Whether a cause lasts and the failure's text names its database: *texto the cause's words,
// *nova true the first time (it is to be told now).
bool daCausa(const QString& falha, QString* texto, bool* nova);

// What follows a document's commit (its drawer, its ticket, its table), for as long as the object
// lives: the document is stored, so the cause is told without its advice to repeat (which would
// have it made twice) and followed by nota, what stands and how its ticket prints; told so once
// in the scope, even when it was told before it. A box that carries nota itself is its telling.
class Gravado {
public:
    explicit Gravado(const QString& nota);
    ~Gravado();
    Gravado(const Gravado&) = delete;
    Gravado& operator=(const Gravado&) = delete;
    // What stands from now on (the ticket printed meanwhile).
    void nota(const QString& nota);

private:
    QString antes_;
    bool ditaAntes_;
};
// Whether mensagem carries the note of the scope under way (none: false).
bool levaNota(const QString& mensagem);

} // namespace db::causa

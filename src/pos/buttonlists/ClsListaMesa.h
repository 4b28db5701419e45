#pragma once
#include "platform/Resultado.h"

#include <QString>
#include <cstdint>

// The table list filter (file CFGLME, Windows-1252 key=value lines, CR LF): which tables fill
// the tables-screen list from the database, how they are grouped, what each button shows and
// the order of both. GetDados and PutDados answer their result and show nothing. GetDados reads the whole file before it changes anything, so a damaged file
// (unreadable, binary, a number outside 16 bits) leaves the settings as they were; PutDados
// writes the whole file beside the old one and puts it in its place at the end.
class ClsListaMesa {
public:
    ClsListaMesa();

    QString Ficheiro; // name without folder and extension
    QString Pasta;    // the program folder (the sale point's, when created)

    int16_t Grupo = 1, GrupoOrdem = 0, GrupoOrdemTp = 0;
    int16_t Botao = 0, BotaoOrdem = 1, BotaoOrdemTp = 0;
    bool GrpFiltra = false;
    QString GrpInf, GrpSup = QStringLiteral("ZZZZZZ");
    bool LocalFiltra = false;
    QString LocalInf, LocalSup = QStringLiteral("ZZZZZZ");
    QString MesaInf, MesaSup = QStringLiteral("ZZZZZZ");

    // An empty name refused; a file that cannot be read or holds a bad value, the failure with
    // the reason apart (the settings then stay as they were).
    platform::Resultado GetDados();
    platform::Resultado PutDados();
    // The file's path and the lines PutDados writes.
    QString Caminho() const;
    QStringList Linhas() const;

    // The filter a till imports its tables by while it has none saved: the tables as the shop
    // made them and the till's list shows them, by location, each by its name (NomeDaMesa), in
    // the order of their codes.
    static ClsListaMesa PelosNomes();
    // A table's name as the shop made it: its abbreviation, else its designation.
    static QString NomeDaMesa(const QString& abreviatura, const QString& designacao);

    QString GetFieldBotao() const;
    QString GetFieldBotaoOrdem() const;
    QString GetFieldGrupo() const;
    QString GetFieldGrupoOrdem() const;

private:
    static QString campoBotao(int16_t v);
};

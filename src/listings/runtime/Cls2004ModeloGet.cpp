#include "listings/runtime/Cls2004ModeloGet.h"

#include "db/Connection.h"
#include "db/Recordset.h"

bool Cls2004ModeloGet::GetModelo(const QString& codigo)
{
    Valida = false;
    Mensagem = codigo.trimmed().isEmpty() ? QStringLiteral("Modelo não definido para o tipo de documento.")
                                          : QStringLiteral("Modelo [%1] não existe no sistema.").arg(codigo);
    try {
        if (!AdoCn || !AdoCn->IsOpen()) throw db::DbError(3709, QStringLiteral("Ligação não estabelecida."));
        // The stored codes went through SQLTexto: the same replacement, then a bound value.
        QString chave = codigo;
        chave.replace(u'\'', QChar(0x00B4));
        db::Recordset rs = AdoCn->Query(QStringLiteral("SELECT CodModelo, DesModelo, ImpressoraModelo  FROM Modelos "
                                                       " WHERE CodModelo = ?"),
                                        {chave});
        if (!rs.Eof()) {
            nome = rs.Text(QStringLiteral("DesModelo")).trimmed();
            DATA = QDate::currentDate();
            Impressora = rs.Text(QStringLiteral("ImpressoraModelo")).trimmed();
            Layout.clear();
            Versao.clear();
            Mensagem.clear();
            Valida = true;
        }
    } catch (const db::DbError& e) {
        Valida = false;
        Mensagem = QStringLiteral("FALHA AO PESQUISAR MODELO:") + e.description();
    }
    return Valida;
}

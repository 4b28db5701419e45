#include "listings/runtime/Cls2004ModeloGet.h"

#include "db/Connection.h"
#include "db/Recordset.h"
#include "db/TipoFalha.h"

platform::ResultadoDe<Cls2004ModeloGet> Cls2004ModeloGet::GetModelo(db::Connection& cn, const QString& codigo)
{
    try {
        if (!cn.IsOpen()) throw db::DbError(3709, QStringLiteral("Ligação não estabelecida."));
        // The stored codes went through SQLTexto: the same replacement, then a bound value.
        QString chave = codigo;
        chave.replace(u'\'', QChar(0x00B4));
        db::Recordset rs = cn.Query(QStringLiteral("SELECT CodModelo, DesModelo, ImpressoraModelo  FROM Modelos "
                                                   " WHERE CodModelo = ?"),
                                    {chave});
        if (rs.Eof())
            return platform::Resultado::recusada(codigo.trimmed().isEmpty() ? QStringLiteral("Modelo não definido para o tipo de documento.")
                                                                            : QStringLiteral("Modelo [%1] não existe no sistema.").arg(codigo));
        Cls2004ModeloGet m;
        m.nome = rs.Text(QStringLiteral("DesModelo")).trimmed();
        m.Impressora = rs.Text(QStringLiteral("ImpressoraModelo")).trimmed();
        return m;
    } catch (const std::exception& e) {
        return db::falhaDe(e, QStringLiteral("FALHA AO PESQUISAR MODELO:"));
    }
}

#pragma once
#include <QHash>
#include <QString>
#include <vector>

namespace db { class Connection; }

// One row of a print map's layout: rows "E1".."E3" are the page-header, detail and
// page-footer bands, "E4" on the elements in drawing order. Values are kept by the names
// the layouts read them with (Seccao, texto, CampoNome, Esquerda, Topo, Largura, Altura,
// Formato, AlignHorizontal, LetraName, LetraSize, LetraBold, QrCode, CodBarras, ATCUDOff,
// ViasVer, Visivel, cmdSQL, nome...); a name not given reads empty (0, false).
struct Cls07EditObj {
    QString chave;
    QHash<QString, QString> valores;
    QString texto(const QString& nome) const { return valores.value(nome.toLower()); }
    double numero(const QString& nome) const { return texto(nome).trimmed().toDouble(); }
    int inteiro(const QString& nome) const { return int(numero(nome)); }
    bool flag(const QString& nome) const
    {
        const QString t = texto(nome).trimmed();
        return t == u"1" || t == u"-1" || t.compare(u"true", Qt::CaseInsensitive) == 0;
    }
};

// The print map of the current run. The layout text (ConfModelo) holds one row a line:
// its key, then tab-separated name=value pairs; "\t" and "\n" inside a value are written
// as "\\t" and "\\n".
class cls2004ConfigMapa {
public:
    qint16 TipoMapa = 0;
    float BottomMargin = 800, TopMargin = 800, RightMargin = 800, LeftMargin = 800;
    QString Modelo;
    // The stored printer when a queue of that exact name exists, else the default ("").
    QString DeviceName() const;
    void setDeviceName(const QString& nome) { device_ = nome; }

    // True when a Modelos row of that code (trimmed) was found; the map's elements are
    // loaded for map types above 0. A code not found keeps what the last load left.
    bool LoadMapa(const QString& codigo, db::Connection* cn);

    const std::vector<Cls07EditObj>& Elementos() const { return elementos_; }
    const Cls07EditObj* Linha(const QString& chave) const;
    static std::vector<Cls07EditObj> LeLayout(const QString& texto);

private:
    QString device_;
    std::vector<Cls07EditObj> elementos_;
};

cls2004ConfigMapa& configMapa();

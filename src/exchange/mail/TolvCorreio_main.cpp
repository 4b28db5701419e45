#include "exchange/mail/TolvCorreio.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList a = QCoreApplication::arguments();
    a.removeFirst();
    QString erro;
    const int r = TolvCorreio::Executa(a, QCoreApplication::applicationDirPath(), &erro);
    if (r != 0) std::fprintf(stderr, "TolvCorreio: %s\n", erro.toLocal8Bit().constData());
    return r;
}

object Form1: TForm1
  Left = 200
  Top = 108
  Width = 435
  Height = 300
  Caption = 'Estimate Ledger V1.1 Installation'
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  PixelsPerInch = 96
  object Install1: TInstall
    Description.Strings = (
      'These are the main program files for Estimate Ledger.')
    DestDir = '\Estimate Ledger V1.1'
    DestDirType = ddProgramFilesDir
    GroupName = 'Main'
    Information.CompanyName = 'Ledgerwright Software'
    Information.ProductName = 'Estimate Ledger'
    Information.Version = '1.1'
    UseLoadingProgram = True
    BuildInfo.BuildDirectory = 'c:\windows\desktop'
    BuildInfo.OCXName = 'MySetup'
    BuildInfo.URLPath = 'http://www.ledgerwright.example/estledger/setup/'
  end
  object File1: TInstallFile
    Container = Install1
    Order = 1
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'Readme.txt'
    DestName = 'Readme.txt'
  end
  object File2: TInstallFile
    Container = Install1
    Order = 2
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'IllusData.MB'
    DestName = 'IllusData.MB'
  end
  object File3: TInstallFile
    Container = Install1
    Order = 3
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'IllusData.PX'
    DestName = 'IllusData.PX'
  end
  object File4: TInstallFile
    Container = Install1
    Order = 4
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'License.txt'
    DestName = 'License.txt'
  end
  object File5: TInstallFile
    Container = Install1
    Order = 5
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'Order.txt'
    DestName = 'Order.txt'
  end
  object File6: TInstallFile
    Container = Install1
    Order = 6
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'EstLedger.cnt'
    DestName = 'EstLedger.cnt'
    RegisterAsHelp = True
  end
  object File7: TInstallFile
    Container = Install1
    Order = 7
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'EstLedger.exe'
    DestName = 'EstLedger.exe'
  end
  object File8: TInstallFile
    Container = Install1
    Order = 8
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'EstLedger.hlp'
    DestName = 'EstLedger.hlp'
    RegisterAsHelp = True
  end
  object File9: TInstallFile
    Container = Install1
    Order = 9
    Net = False
    ArchiveFileType = ddContainerArchiveFile
    DestDirType = ddContainerDestDir
    IncludeFromDir = 'c:\projects\estledger'
    FileName = 'IllusData.db'
    DestName = 'IllusData.db'
  end
end

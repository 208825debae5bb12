object WelcomeForm: TWelcomeForm
  Left = 200
  Top = 100
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Welcome'
  ClientHeight = 368
  ClientWidth = 470
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clBlack
  Font.Height = -11
  Font.Name = 'Arial'
  Font.Style = []
  Position = poScreenCenter
  Scaled = False
  OnCreate = FormCreate
  PixelsPerInch = 96
  object Panel1: TPanel
    Left = 0
    Top = 0
    Width = 470
    Height = 368
    Align = alClient
    BevelOuter = bvNone
    TabOrder = 0
    object Panel2: TPanel
      Left = 0
      Top = 0
      Width = 136
      Height = 316
      Align = alLeft
      BevelOuter = bvNone
      TabOrder = 0
      object ThemeBitmap: TImage
        Left = 0
        Top = 0
        Width = 136
        Height = 316
        Align = alClient
        Center = True
      end
    end
    object Panel3: TPanel
      Left = 0
      Top = 316
      Width = 470
      Height = 52
      Align = alBottom
      BevelOuter = bvNone
      TabOrder = 1
      object Bevel1: TBevel
        Left = 0
        Top = 0
        Width = 470
        Height = 9
        Align = alTop
        Shape = bsBottomLine
      end
      object BackBtn: TTranslateBitBtn
        Left = 208
        Top = 15
        Width = 75
        Height = 33
        Caption = '< Previous'
        TabOrder = 2
        OnClick = BackBtnClick
        GLID = 4
      end
      object ProceedBtn: TTranslateBitBtn
        Left = 288
        Top = 15
        Width = 75
        Height = 33
        Caption = 'Next >'
        Default = True
        TabOrder = 1
        OnClick = ProceedBtnClick
        GLID = 5
      end
      object CancelBtn: TTranslateBitBtn
        Left = 368
        Top = 15
        Width = 89
        Height = 33
        Caption = 'Cancel'
        Cancel = True
        TabOrder = 0
        OnClick = CancelBtnClick
        Glyph.Data = {
          DE010000424DDE01000000000000760000002800000024000000120000000100
          0400000000006801000000000000000000001000000000000000008080000000
          80000000FF0080808000FFFFFF00000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000001000000
          0000000000040000000000002000000012000000003000000043000000000000
          2200000122000000003300000433000000000000022000122000000000033000
          4330000000000000002201220000000000003304330000000000000000022220
          0000000000000333300000000000000000012200000000000000043300000000
          0000000000122220000000000000433330000000000000000122002200000000
          0004330033000000000000001220000220000000004330000330000000000000
          2200000022000000003300000033000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000000000000000000000000000000000000000000000000000000000000000
          0000}
        NumGlyphs = 2
        GLID = 6
      end
    end
    object Panel4: TPanel
      Left = 136
      Top = 0
      Width = 334
      Height = 316
      Align = alClient
      BevelOuter = bvNone
      BorderWidth = 8
      TabOrder = 2
      object Label1: TTranslateLabel
        Left = 8
        Top = 8
        Width = 318
        Height = 14
        Align = alTop
        AutoSize = False
        Caption = 'This program will install the software on your computer.'
        WordWrap = True
        GLID = 10
      end
      object Label7: TTranslateLabel
        Left = 8
        Top = 22
        Width = 318
        Height = 14
        Align = alTop
        AutoSize = False
        GLID = 0
      end
      object Label2: TTranslateLabel
        Left = 8
        Top = 36
        Width = 318
        Height = 42
        Align = alTop
        AutoSize = False
        Caption = 'It is strongly recommended that you exit all Windows programs before running this setup. If you need to close any programs, click Cancel to quit the setup and then close the programs.'
        WordWrap = True
        GLID = 11
      end
      object Label6: TTranslateLabel
        Left = 8
        Top = 78
        Width = 318
        Height = 14
        Align = alTop
        AutoSize = False
        GLID = 0
      end
      object Label3: TTranslateLabel
        Left = 8
        Top = 92
        Width = 318
        Height = 14
        Align = alTop
        AutoSize = False
        Caption = 'Click Next to continue with the installation.'
        WordWrap = True
        GLID = 12
      end
    end
  end
end

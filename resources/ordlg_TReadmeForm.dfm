object ReadmeForm: TReadmeForm
  Left = 200
  Top = 100
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Readme information'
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
        TabOrder = 1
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
        TabOrder = 2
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
        Height = 28
        Align = alTop
        AutoSize = False
        Caption = 'Please read the information below before you install this software on your computer.'
        WordWrap = True
        GLID = 8
      end
      object Label5: TTranslateLabel
        Left = 8
        Top = 36
        Width = 318
        Height = 14
        Align = alTop
        AutoSize = False
        GLID = 0
      end
      object Information: TRichEdit
        Left = 8
        Top = 50
        Width = 318
        Height = 150
        Align = alClient
        Color = clBtnFace
        Lines.Strings = (
          'Put the readme information in this TRichEdit control.')
        ReadOnly = True
        ScrollBars = ssVertical
        TabOrder = 0
        TabStop = False
      end
    end
  end
end

object GoodInstallForm: TGoodInstallForm
  Left = 200
  Top = 100
  BorderIcons = [biSystemMenu]
  BorderStyle = bsDialog
  Caption = 'Setup complete'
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
        Left = 304
        Top = 15
        Width = 75
        Height = 33
        Caption = '< Previous'
        TabOrder = 0
        OnClick = BackBtnClick
        GLID = 4
      end
      object ProceedBtn: TTranslateBitBtn
        Left = 384
        Top = 15
        Width = 75
        Height = 33
        Caption = 'Next >'
        TabOrder = 1
        OnClick = ProceedBtnClick
        GLID = 5
      end
      object FinishBtn: TTranslateBitBtn
        Left = 384
        Top = 15
        Width = 75
        Height = 33
        Caption = 'Finish'
        TabOrder = 2
        OnClick = ProceedBtnClick
        GLID = 72
      end
    end
    object Panel4: TPanel
      Left = 136
      Top = 0
      Width = 334
      Height = 316
      Align = alClient
      BevelOuter = bvNone
      BorderWidth = 5
      TabOrder = 2
      object Label1: TTranslateLabel
        Left = 8
        Top = 5
        Width = 318
        Height = 28
        Align = alTop
        AutoSize = False
        Caption = 'The software has been properly installed. You may start the software by clicking on the icon.'
        WordWrap = True
        GLID = 38
      end
    end
  end
end
